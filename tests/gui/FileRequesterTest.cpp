/*
 * Types a file name into the open or save requester and checks that it comes back unchanged,
 * quotes included. The data rows choose the mode, the name, whether that file exists beforehand
 * and whether accept() should succeed; the test then compares the dialog's result and its chosen
 * file.
 */
#include "gui/shell/FileRequester.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace vardel;

// The open and save requesters take a typed name whole, quotes included.
class FileRequesterTest final : public QObject {
    Q_OBJECT
private slots:
    void aTypedNameIsTakenWhole_data();
    void aTypedNameIsTakenWhole();
};

void FileRequesterTest::aTypedNameIsTakenWhole_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("save, quotes") << true << R"(my "best" log.xml)" << false << true;
    QTest::newRow("save, plain") << true << "plain.xml" << false << true;
    QTest::newRow("open, quotes") << false << R"(a "quoted" list.txt)" << true << true;
    QTest::newRow("open, quotes, no such file") << false << R"(a "quoted" list.txt)" << false << false;
}

void FileRequesterTest::aTypedNameIsTakenWhole() {
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QFETCH(bool, fileExists);
    QFETCH(bool, accepted);
    QTemporaryDir folder;
    if (fileExists) {
        QFile file(folder.filePath(typed));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    FileRequester requester(nullptr, QStringLiteral("Pick"),
                            save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // fileNameEdit belongs to Qt's own dialog; a native one would have no such child to type into.
    requester.setOption(QFileDialog::DontUseNativeDialog);
    requester.setDirectory(folder.path());
    auto* nameField = requester.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameField != nullptr);
    nameField->setText(typed);
    requester.accept();
    QCOMPARE(requester.result() == QDialog::Accepted, accepted);
    // A refused name leaves no choice: opening a file that is not there yields an empty string,
    // not the typed path.
    QCOMPARE(requester.chosenFile(), accepted ? folder.filePath(typed) : QString());
}

QTEST_MAIN(FileRequesterTest)
#include "FileRequesterTest.moc"
