/*
 * Carries out deleting, copying and quick information for the rows selected in the contact list.
 * Each command reads the selection when it is called, reports through the reporter and returns
 * early if there is nothing to act on. Row numbers belong to the list and record numbers to the
 * logbook; recordOf() leads from one to the other.
 */
#include "gui/contacts/ListOperations.h"
#include "core/base/ProgramName.h"

#include "core/base/Reporter.h"
#include "core/contacts/ContactCopy.h"
#include "core/contacts/ContactSave.h"
#include "core/contacts/KeptFieldLines.h"
#include "core/contacts/QuickInfo.h"
#include "core/logbook/Logbook.h"
#include "core/shell/ChildWindowRule.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/QtText.h"
#include "gui/store/ContactList.h"
#include "gui/store/ContactListModel.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vardel {

ListOperations::ListOperations(Context context, QObject* parent) : QObject(parent), m_context(context) {
}

// Gives the first of the selected rows, or -1 when none is selected, which callers must test
// before using it.
int ListOperations::topSelectedRow() const {
    const std::vector<int> rows = m_context.list.selectedRows();
    return rows.empty() ? -1 : rows.front();
}

// Deletes one contact per call, even when several rows are selected.
void ListOperations::deleteLogEntry() {
    const int row = topSelectedRow();
    if (row < 0) {
        m_context.reporter.info("DeleteLogEntry", "No " VARDEL_TITLE " record selected to be deleted.");
        return;
    }
    // The logbook goes first: if it refuses, the row stays, so the list does not lose a contact
    // that is still stored. The record number also has to be read before the row is gone.
    if (!m_context.logbook.remove(m_context.list.recordOf(row))) {
        return;
    }
    m_context.list.removeRow(row);
    m_context.reporter.recordCount("DeleteLogEntry", m_context.list.rowCount());
}

void ListOperations::copyLogEntry() {
    if (m_context.list.rowCount() == 0) {
        m_context.reporter.info("CopyLogEntry", "No entries in the " VARDEL_TITLE " list to process.");
        return;
    }
    std::string text;
    const std::vector<int> rows = m_context.list.selectedRows();
    for (const int row : rows) {
        if (const auto contact =
                m_context.logbook.loadContact(m_context.list.recordOf(row), "CopyLogEntry")) {
            // The block joins two sources: the contact loaded from the logbook and the kept field
            // lines from the list's own store, found by the row's slot.
            const ContactRows& shown = m_context.list.model().rows();
            text += ClipboardBlock(*contact, KeptFieldLines(shown.store(), shown.slot(row)));
        }
    }
    // With no rows the loop above did nothing, and returning here leaves the clipboard's earlier
    // contents in place.
    if (rows.empty()) {
        m_context.reporter.info("CopyLogEntry",
                                "There were no " VARDEL_TITLE " records selected to be copied.");
        return;
    }
    // Setting the text replaces the whole clipboard, so the blocks are gathered first and handed
    // over once.
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    m_context.reporter.info("CopyLogEntry", std::to_string(rows.size()) +
                                                " records have been copied to the system clipboard.");
}

void ListOperations::showQuickInfo() {
    const int row = topSelectedRow();
    if (row < 0) {
        m_context.reporter.info("ShowQuickInfo",
                                "No " VARDEL_TITLE " record has been selected for quickinfo.");
        return;
    }
    if (!m_context.childWindows.mayOpen(m_context.reporter, "ShowQuickInfo",
                                        RefusalWording::NamesOpenWindow)) {
        return;
    }
    // Set only after opening was allowed, so a refused request leaves the shared state as it was.
    m_context.childWindows.selectedRow = row;
    QStringList headings;
    QStringList information;
    for (const QuickInfoRow& info :
         QuickInfoRows(m_context.logbook, m_context.list.model().rows(), row, m_context.reporter)) {
        // The two lists run in parallel: the same index in both is one row of the window.
        headings.append(toQString(info.heading));
        information.append(toQString(info.information));
    }
    auto* window = new QuickInfoWindow(m_context.mainWindow);
    // The QPointer becomes null when the window is destroyed, so quickInfoWindow() does not return
    // a dangling pointer.
    m_quickInfo = window;
    window->showRows(headings, information);
    m_context.host.open(window, "Show quick info", 10);
    m_context.reporter.info("ShowQuickInfo", "Show quick information for this " VARDEL_TITLE " entry.");
    window->activateWindow();
}

} // namespace vardel
