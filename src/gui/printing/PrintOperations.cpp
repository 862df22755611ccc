/*
 * Turns the rows selected in the contact list into a page file, shows that file in a print window,
 * and prints or previews it from there. printEntries does the work up to opening the window and
 * connects its buttons. printPage and previewPage then work on the document in the window's view,
 * not on the list, so a later change of the selection does not reach the paper.
 */
#include "gui/printing/PrintOperations.h"
#include "core/base/ProgramName.h"

#include "core//base/Reporter.h"
#include "core/logbook/Logbook.h"
#include "core/printing/PrintReport.h"
#include "core/shell/ChildWindowRule.h"
#include "gui/printing/PrintWindow.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/store/ContactList.h"
#include "gui/store/ContactListModel.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBrowser>
#include <QToolButton>

namespace vardel {

namespace {
constexpr const char* kModule = "PrintEntries";
}

PrintOperations::PrintOperations(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context)) {
}

void PrintOperations::printEntries() {
    if (!m_context.childWindows.mayOpen(m_context.reporter, kModule, RefusalWording::NamesOpenWindow)) {
        return;
    }
    // The window is built only once the page is written, so a command that stops early never
    // leaves an invisible window holding the one-window rule.
    if (m_context.list.rowCount() == 0) {
        m_context.reporter.info(kModule, "No items in the " VARDEL_TITLE " list to process.");
        return;
    }
    std::vector<std::string> records;
    for (const int row : m_context.list.selectedRows()) {
        records.push_back(m_context.list.recordOf(row));
    }
    const PrintReportResult page =
        WritePrintFile(m_context.logbook, m_context.printFile, records, m_context.reporter);
    if (!page.written) {
        return;
    }

    auto* window = new PrintWindow(m_context.mainWindow, m_context.images);
    // m_window is a guarded pointer that turns null when the window is destroyed, which is what
    // printPage and previewPage test before they use it.
    m_window = window;
    m_context.reporter.info(kModule, "Print all selected " VARDEL_TITLE " entries in the list.");
    connect(window->printButton(), &QToolButton::clicked, this, &PrintOperations::printPage);
    connect(window->previewButton(), &QToolButton::clicked, this, &PrintOperations::previewPage);
    connect(window->helpButton(), &QToolButton::clicked, this, [this] { m_context.showHelp(); });
    // The count comes from the writer's result, not from the number of selected rows.
    window->showPage(m_context.printFile, page.printedCount);
    m_context.host.open(window, "", 22);
}

void PrintOperations::printPage() {
    if (!m_window) {
        return;
    }
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull()) {
        m_context.reporter.info(kModule, "No printer is installed on this computer, nothing was printed.");
        return;
    }
    QPrinter output(printer, QPrinter::HighResolution);
    m_window->view()->document()->print(&output);
    m_context.reporter.info(kModule, "The selected " VARDEL_TITLE " entries were sent to " +
                                         printer.printerName().toStdString() + ".");
}

void PrintOperations::previewPage() {
    if (!m_window) {
        return;
    }
    // Declared before the dialog that points to it, so that it is destroyed after the dialog.
    QPrinter output(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&output, m_window);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    // The dialog emits this whenever it needs the pages again, for example after a change of
    // orientation, so the document is laid out anew on the printer it passes.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { m_window->view()->document()->print(printer); });
    preview.exec();
}

} // namespace vardel
