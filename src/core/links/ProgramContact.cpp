/*
 * Turns what another program logged into a contact record by way of ADIF text. A structured QSO
 * message is first written out as an ADIF record, so both kinds of message go through the same
 * reader, mapper and checks in ContactFromLoggedAdif. The duplicate rule stands here in two forms,
 * DuplicateKey for comparing contacts with one another and LogHoldsContact for searching the
 * store. The two must change together, or a contact could count as new in one place and as logged
 * in the other.
 */
#include "core/links/ProgramContact.h"

#include "core/interchange/AdiReader.h"
#include "core/interchange/AdifContact.h"

#include <algorithm>
#include <cstdio>

namespace vardel {

namespace {

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

// An empty value leaves the whole field out. The length counts bytes, as size() does, not
// characters: CALL with K1ABC gives "<CALL:5>K1ABC ".
void appendField(std::string& out, std::string_view name, std::string_view value) {
    if (value.empty()) {
        return;
    }
    out += '<';
    out += name;
    out += ':';
    out += std::to_string(value.size());
    out += '>';
    out += value;
    out += ' ';
}

// ADIF dates have no separators: 2024-05-01 becomes 20240501.
std::string adifDate(const std::string& stored) {
    std::string date = stored;
    date.erase(std::remove(date.begin(), date.end(), '-'), date.end());
    return date;
}

std::string adifTime(const std::string& stored) {
    std::string time = stored;
    time.erase(std::remove(time.begin(), time.end(), ':'), time.end());
    return time;
}

// The record text from its first tag after the header (if any) up to and with its <EOR>.
std::string recordText(std::string_view adif) {
    // Tags may come in either letter case, so they are looked for in an upper-case copy. The
    // folding changes ASCII letters one byte for one, so a position found in the copy holds in the
    // original text, from which the record is cut unchanged.
    std::string folded(adif);
    std::transform(folded.begin(), folded.end(), folded.begin(), upper);
    std::size_t start = 0;
    if (const std::size_t header = folded.find("<EOH>"); header != std::string::npos) {
        // Both tags, <EOH> and <EOR>, are five characters long.
        start = header + 5;
    }
    std::size_t end = folded.find("<EOR>", start);
    // Without an <EOR> the record runs to the end of the text.
    end = end == std::string::npos ? adif.size() : end + 5;
    std::string_view record = adif.substr(start, end - start);
    while (!record.empty() && (record.front() == ' ' || record.front() == '\r' || record.front() == '\n')) {
        record.remove_prefix(1);
    }
    return std::string(record);
}

} // namespace

ProgramContact ContactFromLoggedAdif(std::string_view adif) {
    ProgramContact read;
    int records = 0;
    AdifContactMapper mapper;
    AdiReader reader([&](const AdifRecord& record) {
        // Later records are only counted. The count decides below whether the text is refused.
        if (++records > 1) {
            return;
        }
        if (!record.problem.empty()) {
            read.problem = record.problem;
            return;
        }
        ContactTexts texts;
        if (!mapper.map(record, texts, read.kept, read.problem)) {
            // The mapper may have filled some kept fields before it refused the record; a result
            // without a contact carries none.
            read.kept.clear();
            return;
        }
        ContactRecord contact;
        contact.texts = std::move(texts);
        read.contact = std::move(contact);
    });
    reader.feed(adif);
    reader.finish();
    // Overrides whatever the callback left, its problem included, since a message must stand for
    // exactly one contact.
    if (records != 1) {
        read.contact.reset();
        read.kept.clear();
        read.problem =
            records == 0 ? "the ADIF text holds no contact" : "the ADIF text holds more than one contact";
    }
    read.adifRecord = recordText(adif);
    return read;
}

std::string AdifRecordOfQsoLogged(const WsjtxQsoLogged& logged) {
    std::string record;
    appendField(record, "CALL", logged.dxCall);
    appendField(record, "GRIDSQUARE", logged.dxGrid);
    appendField(record, "MODE", logged.mode);
    appendField(record, "RST_SENT", logged.reportSent);
    appendField(record, "RST_RCVD", logged.reportReceived);
    // A message that ends before the time on has only the time off, which then stands for the
    // start as well, so the dereference below has a value in either case.
    const std::optional<WsjtxDateTime> on = logged.on ? logged.on : std::optional<WsjtxDateTime>(logged.off);
    if (const auto start = WsjtxUtcTexts(*on)) {
        appendField(record, "QSO_DATE", adifDate(start->date));
        appendField(record, "TIME_ON", adifTime(start->time));
    } else {
        // A date or time that is not one spoils the record as it would in a file.
        appendField(record, "QSO_DATE", "0");
    }
    if (const auto end = WsjtxUtcTexts(logged.off)) {
        appendField(record, "QSO_DATE_OFF", adifDate(end->date));
        appendField(record, "TIME_OFF", adifTime(end->time));
    }
    // Zero means no frequency was given. Six decimals of a megahertz keep every hertz, so 14074000
    // becomes 14.074000, and the largest 64-bit value needs 21 characters, well within the buffer.
    if (logged.txFrequencyHz > 0) {
        char mhz[32];
        std::snprintf(mhz, sizeof mhz, "%.6f", static_cast<double>(logged.txFrequencyHz) / 1e6);
        appendField(record, "FREQ", mhz);
    }
    appendField(record, "STATION_CALLSIGN", logged.myCall);
    appendField(record, "MY_GRIDSQUARE", logged.myGrid);
    appendField(record, "TX_PWR", logged.txPower);
    appendField(record, "COMMENT", logged.comments);
    appendField(record, "NAME", logged.name);
    appendField(record, "OPERATOR", logged.operatorCall);
    appendField(record, "STX_STRING", logged.exchangeSent);
    appendField(record, "SRX_STRING", logged.exchangeReceived);
    appendField(record, "PROP_MODE", logged.propagationMode);
    record += "<EOR>";
    return record;
}

ProgramContact ContactFromQsoLogged(const WsjtxQsoLogged& logged) {
    return ContactFromLoggedAdif(AdifRecordOfQsoLogged(logged));
}

std::string DuplicateKey(const ContactRecord& contact) {
    std::string key;
    for (const char c : contact[ContactField::Callsign]) {
        key += upper(c);
    }
    // The separator keeps neighbouring fields from running together, so different contacts cannot
    // join into one key.
    key += '\x1F';
    key += contact[ContactField::Date];
    key += '\x1F';
    // Cuts the time to hh:mm, so 12:34:56 and 12:34 give the same key.
    key += contact[ContactField::Time].substr(0, 5);
    key += '\x1F';
    key += contact[ContactField::Band];
    key += '\x1F';
    key += contact[ContactField::Mode];
    return key;
}

bool LogHoldsContact(const ContactStore& store, const ContactRecord& contact) {
    const std::string& callsign = contact[ContactField::Callsign];
    const std::string_view time = std::string_view(contact[ContactField::Time]).substr(0, 5);
    // The callsign's spellings are found among the distinct texts once; the pass over the contacts
    // then compares numbers, not texts.
    std::vector<ContactStore::ValueId> spellings;
    const ContactStore::ValueId distinct = store.distinctCount(ContactField::Callsign);
    for (ContactStore::ValueId id = 1; id <= distinct; ++id) {
        if (equalIgnoringCase(store.distinctText(ContactField::Callsign, id), callsign)) {
            spellings.push_back(id);
        }
    }
    // No spelling of the callsign is in the store, so the pass over all contacts can be skipped.
    if (spellings.empty()) {
        return false;
    }
    for (const ContactStore::Slot slot : store.order()) {
        const ContactStore::ValueId id = store.valueId(slot, ContactField::Callsign);
        if (std::find(spellings.begin(), spellings.end(), id) == spellings.end()) {
            continue;
        }
        // Only the callsign ignores letter case; date, band and mode must match exactly, as in
        // DuplicateKey.
        if (store.value(slot, ContactField::Date) == contact[ContactField::Date] &&
            store.value(slot, ContactField::Time).substr(0, 5) == time &&
            store.value(slot, ContactField::Band) == contact[ContactField::Band] &&
            store.value(slot, ContactField::Mode) == contact[ContactField::Mode]) {
            return true;
        }
    }
    return false;
}

} // namespace vardel
