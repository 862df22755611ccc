#pragma once

#include <QWidget>

class QKeyEvent;
class QTextBrowser;

// Registers the built-in help pages and about text; the resources live in a static library.
void initHelpResources();

namespace vardel {

// Shows the program's help pages, with links between them. Pages are found by their help
// address (the help file, "::/" and the page) and read from the pages built into the program.
class HelpViewer final : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // Opens the page of an address; an unknown page shows the welcome page.
    void showAddress(const QString& address);
    QString currentPage() const;
    QTextBrowser* browser() const { return m_browser; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* m_browser;
};

} // namespace vardel
