#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace vardel {

// Keyboard shortcuts registered per window, each producing a command number. It watches key
// presses before any control does, so a window's shortcuts win over the text field that has
// the focus (Ctrl + A adds a contact even while the search box has the focus).
class ShortcutRouter final : public QObject {
    Q_OBJECT
public:
    using CommandSink = std::function<void(int command)>;

    explicit ShortcutRouter(CommandSink sink, QObject* parent = nullptr);

    // The first registration of a code on a window wins over later ones.
    void registerShortcut(QWidget* window, std::int32_t code, int command);
    void removeShortcuts(QWidget* window);
    int commandFor(const QWidget* window, std::int32_t code) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Registration {
        QPointer<QWidget> window;
        std::int32_t code;
        int command;
    };
    CommandSink m_sink;
    std::vector<Registration> m_registrations;
};

} // namespace vardel
