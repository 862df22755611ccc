#pragma once

#include <QFileDialog>
#include <QString>

namespace vardel {

// The file picker of the open and save requesters. Qt's own picker reads a typed name that
// holds '"' as a list of quoted names and keeps only what stands between the quotes; a picker
// for one file takes the name whole instead.
class FileRequester final : public QFileDialog {
    Q_OBJECT
public:
    FileRequester(QWidget* parent, const QString& title, QFileDialog::AcceptMode mode);

    // The file chosen, empty before the requester was accepted.
    QString chosenFile() const { return m_chosen; }

    void accept() override;

private:
    QString m_chosen;
};

} // namespace vardel
