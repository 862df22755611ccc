#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string_view>

#include "gui/interchange/ExportProgress.h"
#include "gui/interchange/ImportWindow.h"

class QThread;
class QTreeWidgetItem;

namespace vardel {

class ChildWindowHost;
class ExportRun;
class ImportRun;
class ContactList;
class Logbook;
class ImageSet;
class Prompts;
class Reporter;
class CountryIndex;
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
        // Whether the log's times are logged in UTC, which an ADIF export needs to tell.
        std::function<bool()> timesInUtc;
        // The country file once read at start-up (null before, and without one), which works out
        // the entity of an imported record that names none.
        std::function<const CountryIndex*()> countries;
    };

    explicit InterchangeOperations(Context context, QObject* parent = nullptr);
    ~InterchangeOperations() override;

    // Writes the chosen file off the window thread, its progress and Cancel in a small window.
    void exportLogEntries();
    void cancelExport();
    // Ends an export under way as its Cancel does; the program calls it before the log closes.
    void stopExport();
    bool exportRunning() const { return m_exportRun != nullptr; }
    // True, with the refusal reported under `module`, while an export reads the log.
    bool refuseWhileExporting(std::string_view module);
    ExportProgress* exportProgress() const { return m_exportProgress; }
    void exportQslCard();
    void importLogEntries();
    void runImportJob();
    void cancelImport();
    // Ends an import under way as its Cancel does and hands it back to the Logbook; the program
    // calls it before the log closes, so the job never outlives the log it writes to.
    void stopImport();
    ImportWindow* importWindow() const { return m_importWindow; }
    bool importRunning() const { return m_importRun != nullptr; }

private:
    // The longest the window waits between repaints while an import runs.
    static constexpr int kImportSliceMs = 50;
    static constexpr int kImportSliceSteps = 4;
    static constexpr int kImportListFillMs = 500;
    void importSlice();
    void finishImport(bool windowClosed);
    // The log is read on the window thread a slice at a time, short enough for the window to
    // answer keys between slices; the file is written on m_exportWriter meanwhile.
    static constexpr int kExportSliceMs = 10;
    static constexpr std::size_t kExportSliceContacts = 500;
    void exportSlice();
    void finishExport();

    Context m_context;
    QPointer<ImportWindow> m_importWindow;
    std::unique_ptr<ImportRun> m_importRun;
    QList<QTreeWidgetItem*> m_pendingRows; // read, not yet in the list
    QElapsedTimer m_listFilled;
    std::unique_ptr<ExportRun> m_exportRun;
    QThread* m_exportWriter = nullptr;
    QPointer<ExportProgress> m_exportProgress;
    int m_exportPattern = 0;
    long long m_exportTotal = 0;
};

} // namespace vardel
