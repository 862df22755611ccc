#pragma once

#include <QObject>
#include <QPointer>

#include "gui/contacts/QuickInfoWindow.h"

namespace vardel {

class ChildWindowHost;
class ContactList;
class Logbook;
class Reporter;
struct ChildWindowState;

// Delete, copy and quick information: the commands that act on the list's selection without a
// form of their own.
class ListOperations final : public QObject {
    Q_OBJECT
public:
    struct Context {
        Logbook& logbook;
        ContactList& list;
        Reporter& reporter;
        ChildWindowState& childWindows;
        ChildWindowHost& host;
        QWidget* mainWindow;
    };

    explicit ListOperations(Context context, QObject* parent = nullptr);

    void deleteLogEntry();
    void copyLogEntry();
    void showQuickInfo();
    QuickInfoWindow* quickInfoWindow() const { return m_quickInfo; }

private:
    int topSelectedRow() const;

    Context m_context;
    QPointer<QuickInfoWindow> m_quickInfo;
};

} // namespace vardel
