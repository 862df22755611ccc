#pragma once

#include <QObject>
#include <QPointer>

#include "gui/help/HelpViewer.h"

#include "core/help/HelpPages.h"

namespace vardel {

class AboutWindow;
class ChildWindowHost;
class HelpViewer;
class ImageSet;
class Reporter;
struct ChildWindowState;

// The help command, every window's help button and the about window.
class HelpOperations final : public QObject {
    Q_OBJECT
public:
    struct Context {
        std::string helpFile;
        const ImageSet& images;
        Reporter& reporter;
        ChildWindowState& childWindows;
        ChildWindowHost& host;
        QWidget* mainWindow;
    };

    explicit HelpOperations(Context context, QObject* parent = nullptr);
    ~HelpOperations() override;

    // Opens the page of a help button or the help command; nothing for a topic without a page.
    void showHelpPage(HelpTopic topic);
    void showPage(std::string_view page);
    void aboutVardel();
    HelpViewer* viewer() const { return m_viewer; }

private:
    Context m_context;
    QPointer<HelpViewer> m_viewer;
};

} // namespace vardel
