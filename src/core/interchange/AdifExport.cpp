/*
 * Writes contacts as single-byte ADIF text, one record per contact, into a file that takes its
 * final place only at the end. StartAdifExport creates the file and puts the header into its
 * buffer. The caller then hands each contact to the writer's sink, which encodes the values,
 * reshapes time, date and band, and appends the field lines to the same buffer. finish() comes
 * last: it either commits the file or reports why there is none, and returns the counts gathered
 * on the way.
 */
#include "core/interchange/AdifExport.h"

#include "core/base/Calendar.h"
#include "core/base/Reporter.h"
#include "core/base/SingleByteText.h"
#include "core/base/TextHelpers.h"
#include "core/base/Utf8.h"
#include "core/interchange/ExportFile.h"
#include "core/store/ContactRecord.h"
#include "core/store/LogReader.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace vardel {

namespace {

// Shared by finish() and ReportLocalTimesInAdif so both word it alike: 1 gives "1 value holds", 3
// gives "3 values hold".
std::string changedValuesNote(std::size_t changedValues) {
    return std::to_string(changedValues) + (changedValues == 1 ? " value holds" : " values hold") +
           " characters that one byte cannot hold; each was written as \"?\".";
}

constexpr std::string_view kNotCreated = "Could not create the output ADIF file.";
constexpr std::string_view kNotWritten = "Could not write the output ADIF file.";
constexpr std::string_view kLineEnd = "\r\n";

// Reuses the capacity of `result` from call to call. `text` must not point into `result`, which is
// cleared first. "14:05" without ':' becomes "1405".
void removeCharacter(std::string_view text, char removed, std::string& result) {
    result.clear();
    for (const char c : text) {
        if (c != removed) {
            result.push_back(c);
        }
    }
}

// True for an empty text as well, so the callers test the length first.
bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Does not look at the outcome of from_chars: a text without leading digits would give 0. The
// callers pass two or four characters that allDigits() has accepted, so "08" gives 8 and nothing
// can overflow.
int number(std::string_view digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// An ADIF Date: YYYYMMDD, a real day from 1930 on.
bool isAdifDate(std::string_view date) {
    // Length and digits come first, because the substr() and number() calls below rely on exactly
    // eight digits.
    if (date.size() != 8 || !allDigits(date)) {
        return false;
    }
    const int year = number(date.substr(0, 4));
    const int month = number(date.substr(4, 2));
    const int day = number(date.substr(6, 2));
    // The month is checked before DaysInMonth() is called, which therefore sees only 1 to 12.
    // "20230229" fails here, since February 2023 has 28 days.
    return year >= 1930 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// An ADIF Time of four digits: HHMM.
bool isAdifTime(std::string_view time) {
    // "2359" passes and "2400" does not. A time stored with seconds leaves six digits here and is
    // refused too.
    return time.size() == 4 && allDigits(time) && number(time.substr(0, 2)) < 24 &&
           number(time.substr(2, 2)) < 60;
}

// Writes the field lines of the contacts, turning each UTF-8 value into one byte a character.
class AdifWriter {
public:
    explicit AdifWriter(std::string& out) : m_out(out) {}

    // Puts a value into `target` as it will be written: single-byte, "?" for what one byte
    // cannot hold. `target` keeps its capacity from row to row.
    void encode(std::string_view utf8, std::string& target) {
        // ASCII bytes are the same in UTF-8 and in the single-byte text, so a plain value is
        // copied without any conversion.
        bool ascii = true;
        for (const char c : utf8) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        }
        if (ascii) {
            target.assign(utf8);
            return;
        }
        SingleByteText single = toSingleByte(asValidUtf8(utf8, m_repaired));
        // Counts values, not characters: a note with five "?" in place of letters adds one.
        if (single.replaced > 0) {
            ++m_changedValues;
        }
        target = std::move(single.bytes);
    }

    // The length is the number of bytes that follow, so `bytes` must already be encoded; the
    // length of the UTF-8 text would be wrong. field("Band", 'S', "20m") appends <Band:3:S>20m and
    // the line end.
    void field(std::string_view tag, char type, std::string_view bytes) {
        // "<" tag ":" length ":" type ">" value CR LF, put together in one piece.
        char head[64];
        // The copy of the tag is not bounded. The longest tags used here have 22 characters; with
        // five for punctuation and type and at most 20 digits for a 64-bit length that makes 47 of
        // the 64 bytes. A much longer tag needs a larger buffer.
        char* end = head;
        *end++ = '<';
        end = std::copy(tag.begin(), tag.end(), end);
        *end++ = ':';
        end = std::to_chars(end, head + sizeof head, bytes.size()).ptr;
        *end++ = ':';
        *end++ = type;
        *end++ = '>';
        m_out.append(head, end);
        m_out.append(bytes);
        m_out.append(kLineEnd);
    }

    std::size_t changedValues() const { return m_changedValues; }

private:
    std::string& m_out;
    std::string m_repaired;
    std::size_t m_changedValues = 0;
};

// Sets the count back to 0, because the contacts formatted so far do not end up in a file.
ExportResult queryFailed(ExportResult& result, Reporter& reporter) {
    reporter.error(kAdifModule, kExportQueryFailed);
    result.outcome = ExportOutcome::QueryFailed;
    result.contacts = 0;
    return result;
}

// Each contact as the log hands it over becomes one record of the file.
class Records final : public ContactSink {
public:
    Records(AdifWriter& adif, OutputFile& file, ExportResult& result, const std::string& operatorBytes)
        : m_adif(adif), m_file(file), m_result(result), m_operatorBytes(operatorBytes) {}

    void contact(const StoredContactView& contact) override {
        AdifWriter& adif = m_adif;
        std::string& out = m_file.buffer();
        for (std::size_t i = 0; i < kContactColumnCount; ++i) {
            std::string_view stored;
            // The texts fill the first columns; the column after them is the record number, stored
            // as a number or as text.
            if (i < contact.texts.size()) {
                stored = contact.texts[i];
            } else if (contact.recordIsNumber) {
                // Kept in a member because `stored` is only a view: a temporary string would be
                // gone before encode() reads it.
                m_record = std::to_string(contact.record);
                stored = m_record;
            } else {
                stored = contact.recordText;
            }
            // Only a value with two quotes in a row goes through SqlUnquote(); the others are
            // spared the extra copy.
            if (stored.find("''") == std::string_view::npos) {
                adif.encode(stored, values[i]);
            } else {
                unquoted = SqlUnquote(stored);
                adif.encode(unquoted, values[i]);
            }
        }
        const auto value = [&](ContactField field) -> const std::string& {
            return values[static_cast<int>(field)];
        };
        // The bare digits serve both the program's own Time and Date lines and the checks for
        // TIME_ON and QSO_DATE below.
        removeCharacter(value(ContactField::Time), ':', time);
        removeCharacter(value(ContactField::Date), '-', date);
        band = adifBand(value(ContactField::Band));

        adif.field("ProgramId", 'S', "Vardel");
        adif.field("ProgramVersion", 'S', "5.00");
        adif.field("Operator", 'S', m_operatorBytes);
        adif.field("Contacted_Op", 'S', value(ContactField::Callsign));
        adif.field("Freq", 'S', value(ContactField::Frequency));
        adif.field("Mode", 'S', value(ContactField::Mode));
        adif.field("APP_VARDEL_READABILITY", 'S', value(ContactField::Readability));
        adif.field("Rst_Rcvd", 'S', value(ContactField::Strength));
        // ADIF's QSL_SENT takes Y or N; the table stores "1" for a card sent.
        adif.field("Qsl_Sent", 'S', value(ContactField::QslSent) == "1" ? "Y" : "N");
        adif.field("Band", 'S', band);
        adif.field("My_Rig", 'S', value(ContactField::Radio));
        adif.field("APP_VARDEL_ANTENNA", 'S', value(ContactField::Antenna));
        adif.field("Name", 'S', value(ContactField::Name));
        adif.field("Address", 'M', value(ContactField::Location));
        adif.field("Country", 'M', value(ContactField::Country));
        adif.field("Time", 'T', time);
        adif.field("Date", 'D', date);
        // Multiline values break their lines with CR LF, whatever program stored the note.
        adif.field("Notes", 'M', WithCrLfBreaks(value(ContactField::Note)));
        adif.field("APP_VARDEL_CONTACTTYPE", 'S', value(ContactField::ContactType));
        adif.field("APP_VARDEL_CATEGORY", 'S', value(ContactField::Category));
        adif.field("APP_VARDEL_RECORD", 'S', values[kContactTextCount]);
        // The fields every logging program looks for; without them other programs drop the contact.
        adif.field("CALL", 'S', value(ContactField::Callsign));
        // The Date line above carries whatever was stored, while QSO_DATE is left out unless the
        // day is real. TIME_ON is treated the same way.
        if (isAdifDate(date)) {
            adif.field("QSO_DATE", 'D', date);
        }
        if (isAdifTime(time)) {
            adif.field("TIME_ON", 'T', time);
        }
        out += "<Eor>\r\n\r\n\r\n\r\n";
        // Comes after the end of the record, so the buffer is offered for writing between records
        // and not within one.
        m_file.flushWhenFull();
        ++m_result.contacts;
    }

    // Members rather than locals, so that their capacity is reused from contact to contact.
    std::array<std::string, kContactColumnCount> values;
    std::string unquoted;
    std::string time;
    std::string date;
    std::string band;

private:
    AdifWriter& m_adif;
    OutputFile& m_file;
    ExportResult& m_result;
    const std::string& m_operatorBytes;
    std::string m_record;
};

// The ADIF file of one export: created before the contacts come, put in place by finish().
class AdifExportWriter final : public ExportWriter {
public:
    explicit AdifExportWriter(ExportResult result) : m_result(std::move(result)), m_adif(m_file.buffer()) {}

    bool create(LogReader& log) {
        // The file name has to be in m_result already; the constructor took it over from the
        // caller's result.
        if (!m_file.create(m_result.fileName)) {
            return false;
        }
        std::string& out = m_file.buffer();
        out += kAdifHeader;
        out += kLineEnd;
        out += kLineEnd;
        // Encoded once and repeated in each record, so a callsign that had to be changed counts as
        // one changed value however many contacts follow.
        m_adif.encode(log.operatorCallsign(), m_operatorBytes);
        return true;
    }

    bool wantsKeptFields() const override { return false; }
    ContactSink& contacts() override { return m_records; }

    ExportResult finish(bool readFailed, Reporter& reporter) override {
        ExportResult result = m_result;
        // Returns before commit(), which is why a failed read leaves an older file of that name in
        // place.
        if (readFailed) {
            return queryFailed(result, reporter);
        }
        if (!m_file.commit()) {
            reporter.error(kAdifModule, kNotWritten);
            result.outcome = ExportOutcome::FileNotWritten;
            result.contacts = 0;
            return result;
        }
        result.outcome = ExportOutcome::Written;
        result.changedValues = m_adif.changedValues();
        if (result.changedValues > 0) {
            reporter.info(kAdifModule, changedValuesNote(result.changedValues));
        }
        return result;
    }

private:
    // The order of these members matters: m_adif is built with a reference to the buffer of
    // m_file, and m_records with references to the four members above it.
    ExportResult m_result;
    OutputFile m_file;
    AdifWriter m_adif;
    std::string m_operatorBytes;
    Records m_records{m_adif, m_file, m_result, m_operatorBytes};
};

} // namespace

// The space belongs to the unit searched for, so "20 Metres" becomes "20m" and "70 Centimetres"
// becomes "70cm". A band without one of these units comes back unchanged.
std::string adifBand(std::string_view band) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kUnits = {{
        {" Metres", "m"},
        {" Centimetres", "cm"},
        {" Millimetres", "mm"},
    }};
    for (const auto& [unit, shortUnit] : kUnits) {
        if (band.find(unit) != std::string_view::npos) {
            return ReplaceAll(band, unit, shortUnit);
        }
    }
    return std::string(band);
}

std::unique_ptr<ExportWriter> StartAdifExport(LogReader& log, std::string_view fileName, Reporter& reporter,
                                              ExportResult& result) {
    result = {};
    result.fileName = withExtension(fileName, "adif", ".Adif");
    // The writer works on its own copy of the result from here on; the final counts are in what
    // finish() returns, not in `result`.
    auto writer = std::make_unique<AdifExportWriter>(result);
    if (!writer->create(log)) {
        reporter.error(kAdifModule, kNotCreated);
        result.outcome = ExportOutcome::FileNotWritten;
        return nullptr;
    }
    return writer;
}

ExportResult ExportLogEntriesAdif(LogReader& log, std::string_view fileName, Reporter& reporter) {
    ExportResult result;
    // The writer is null when the file could not be created; `result` then already holds the
    // failure.
    std::unique_ptr<ExportWriter> writer = StartAdifExport(log, fileName, reporter, result);
    return WriteWholeExport(log, std::move(writer), result, reporter);
}

void ReportLocalTimesInAdif(const ExportResult& result, bool timesInUtc, Reporter& reporter) {
    // Says nothing when no file was written, as there are no times in it to correct.
    if (timesInUtc || result.outcome != ExportOutcome::Written) {
        return;
    }
    std::string note(kAdifLocalTimes);
    if (result.changedValues > 0) {
        note += " " + changedValuesNote(result.changedValues);
    }
    reporter.info(kAdifModule, note);
}

} // namespace vardel
