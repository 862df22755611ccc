#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "gui/interchange/ImportWindow.h"

namespace vardel {

class ChildWindowHost;
class ContactList;
class Logbook;
class ImageSet;
class Prompts;
class Reporter;
struct ChildWindowState;
struct FileLocations;

// Export to XML or ADIF, the QSL card of one contact, and the import window.
class InterchangeOperations final : public QObject {
    Q_OBJECT
public:
    struct Context {
        Logbook& logbook;
        ContactList& list;
        const ImageSet& images;
        const FileLocations& locations;
        Reporter& reporter;
        Prompts& prompts;
        ChildWindowState& childWindows;
        ChildWindowHost& host;
        QWidget* mainWindow;
        std::function<void()> showHelp;
    };

    explicit InterchangeOperations(Context context, QObject* parent = nullptr);

    void exportLogEntries();
    void exportQslCard();
    void importLogEntries();
    void runImportJob();
    ImportWindow* importWindow() const { return m_importWindow; }

private:
    Context m_context;
    QPointer<ImportWindow> m_importWindow;
};

} // namespace vardel
