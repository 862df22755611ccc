// The messages FT8 programs send, read from bytes a writer in this test lays out field by field as
// the published description gives them, and the contacts they carry, stored once.
#include "core/links/ProgramLogger.h"
#include "core/links/WsjtxMessage.h"

#include "core/interchange/AdiReader.h"
#include "core/links/DecodeAnswer.h"
#include "support/LogFixture.h"
#include "support/RecordingReporter.h"
#include "support/StorageAccess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

using namespace vardel;
using namespace vardel::testing;
using F = ContactField;

namespace {

// Lays out big-endian values the way the data stream writes them.
class Bytes {
public:
    // Each writer returns the object itself, so a datagram reads as one chain of fields in the
    // order they are sent.
    Bytes& u8(std::uint8_t v) { return put(v, 1); }
    Bytes& u32(std::uint32_t v) { return put(v, 4); }
    Bytes& u64(std::uint64_t v) { return put(v, 8); }
    Bytes& boolean(bool v) { return u8(v ? 1 : 0); }
    // A string is a 32-bit byte count followed by the bytes, with no terminator. An empty string
    // has count 0, which is not the same as the null string.
    Bytes& utf8(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        m_data += s;
        return *this;
    }
    // A null string is a count with all bits set and no bytes after it.
    Bytes& null() { return u32(0xffffffff); }
    // memcpy takes the double's bit pattern without breaking the aliasing rules, and the pattern
    // then goes out like any 64-bit value.
    Bytes& real(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return u64(bits);
    }
    // Writes 13 bytes: the Julian day in 8, milliseconds since midnight in 4 and the time spec in
    // 1. For 21:04 the middle value is 75,840,000. The default spec 1 is UTC; no offset field is
    // written, so a spec that needs one has to be completed by the caller.
    Bytes& dateTime(int y, int m, int d, int hh, int mm, std::uint8_t spec = 1) {
        u64(static_cast<std::uint64_t>(JulianDayFromCivil(y, m, d)));
        u32(static_cast<std::uint32_t>((hh * 3600 + mm * 60) * 1000));
        return u8(spec);
    }
    // Magic, schema and type take 12 bytes, and the id 4 more plus its length. With the default id
    // the header is 22 bytes long, which the patched offsets in the refusal test rely on.
    Bytes& header(std::uint32_t type, std::string_view id = "WSJT-X", std::uint32_t schema = 3) {
        return u32(0xadbccbda).u32(schema).u32(type).utf8(id);
    }
    // Appends bytes without a count, for bodies that break the format on purpose.
    Bytes& raw(std::string_view s) {
        m_data += s;
        return *this;
    }
    const std::string& str() const { return m_data; }

private:
    // Goes from the highest byte down, so a 4-byte value is shifted by 24, 16, 8 and 0. At most 8
    // bytes are asked for, which keeps the shift within the 64 bits.
    Bytes& put(std::uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            m_data += static_cast<char>((v >> (8 * i)) & 0xff);
        }
        return *this;
    }
    std::string m_data;
};

// The time off, 21:04, comes before the call and the time on, 21:03, after the name; they differ
// so that a mix-up shows. The call is in lower case by default to show where it is turned into
// capitals. The values match those in loggedAdifText, and a change to one needs the same change in
// the other.
Bytes qsoLogged(std::string_view call = "k1abc", std::string_view id = "WSJT-X") {
    Bytes b;
    b.header(5, id)
        .dateTime(2026, 12, 17, 21, 4)
        .utf8(call)
        .utf8("FN42")
        .u64(14'075'512)
        .utf8("FT8")
        .utf8("-05")
        .utf8("+02")
        .utf8("50")
        .utf8("tnx fb")
        .utf8("Bob")
        .dateTime(2026, 12, 17, 21, 3)
        .utf8("")
        .utf8("G4XYZ")
        .utf8("IO91")
        .null()
        .null();
    return b;
}

// Only the call's length is worked out, so calls of any length give valid ADIF. The other fields
// carry fixed lengths that must be changed along with their values.
std::string loggedAdifText(std::string_view call = "K1ABC") {
    const std::string callField = "<call:" + std::to_string(call.size()) + ">" + std::string(call);
    return "\n<adif_ver:5>3.1.0\n<programid:6>WSJT-X\n<EOH>\n" + callField +
           " <gridsquare:4>FN42 <mode:3>FT8 <rst_sent:3>-05 <rst_rcvd:3>+02 <qso_date:8>20261217 "
           "<time_on:6>210300 <qso_date_off:8>20261217 <time_off:6>210400 <band:3>20m <freq:9>14.075512 "
           "<station_callsign:5>G4XYZ <my_gridsquare:4>IO91 <tx_pwr:2>50 <comment:6>tnx fb <name:3>Bob <EOR>";
}

// Type 12 carries the whole ADIF text as a single string after the header.
Bytes loggedAdif(std::string_view call = "K1ABC", std::string_view id = "WSJT-X") {
    Bytes b;
    b.header(12, id).utf8(loggedAdifText(call));
    return b;
}

// The third boolean is the decoding flag, where older senders stop. The fields after it are
// counted byte by byte in the reader test, so adding or resizing one here means changing that sum.
Bytes status() {
    Bytes b;
    b.header(1, "JTDX")
        .u64(7'074'000)
        .utf8("FT8")
        .utf8("DL1XX")
        .utf8("-10")
        .utf8("FT8")
        .boolean(true)
        .boolean(false)
        .boolean(true)
        .u32(1500)
        .u32(1200)
        .utf8("G4XYZ")
        .utf8("IO91")
        .utf8("JO62")
        .boolean(false)
        .null()
        .boolean(false)
        .u8(0)
        .u32(0xffffffff)
        .u32(15)
        .utf8("Default");
    return b;
}

// The time 75,615,000 ms is 21:00:15. The report of -12 is sent as its two's complement in an
// unsigned field, so the reader has to turn it back into a signed value.
Bytes decode(std::string_view message) {
    Bytes b;
    b.header(2).boolean(true).u32(75'615'000).u32(static_cast<std::uint32_t>(-12)).real(0.3).u32(1234);
    b.utf8("~").utf8(message).boolean(false).boolean(false);
    return b;
}

} // namespace

TEST(WsjtxMessage, ReadsTheMessagesItUses) {
    const WsjtxRead beat = ReadWsjtxDatagram(Bytes().header(0).u32(3).utf8("2.7.0").utf8("abc123").str());
    ASSERT_TRUE(beat.message) << beat.problem;
    EXPECT_EQ(beat.message->id, "WSJT-X");
    EXPECT_EQ(std::get<WsjtxHeartbeat>(beat.message->body).version, "2.7.0");

    const WsjtxRead shown = ReadWsjtxDatagram(status().str());
    ASSERT_TRUE(shown.message) << shown.problem;
    // std::get throws when the body holds another type, so this line also checks that the message
    // was recognised as a status.
    const auto& s = std::get<WsjtxStatus>(shown.message->body);
    EXPECT_EQ(s.dialFrequencyHz, 7'074'000u);
    EXPECT_EQ(s.mode, "FT8");
    EXPECT_EQ(s.dxCall, "DL1XX");
    EXPECT_EQ(s.dxGrid, "JO62");
    EXPECT_EQ(s.configurationName, "Default");

    // An older sender's status ends after the decoding flag.
    const std::string full = status().str();
    // Adds up what follows the decoding flag, field by field: 59 bytes, with each string counted
    // as 4 plus its length.
    const std::size_t shortEnd = full.size() - (4 + 4 + 9 + 8 + 8 + 1 + 4 + 1 + 1 + 4 + 4 + 11);
    EXPECT_TRUE(ReadWsjtxDatagram(std::string_view(full).substr(0, shortEnd)).message);

    const WsjtxRead heard = ReadWsjtxDatagram(decode("CQ DX K1ABC FN42").str());
    ASSERT_TRUE(heard.message) << heard.problem;
    EXPECT_EQ(std::get<WsjtxDecode>(heard.message->body).message, "CQ DX K1ABC FN42");
    EXPECT_EQ(std::get<WsjtxDecode>(heard.message->body).snr, -12);

    const WsjtxRead logged = ReadWsjtxDatagram(qsoLogged().str());
    ASSERT_TRUE(logged.message) << logged.problem;
    const auto& q = std::get<WsjtxQsoLogged>(logged.message->body);
    // The reader keeps the call as it was sent; capitals come later, when the contact is made.
    EXPECT_EQ(q.dxCall, "k1abc");
    EXPECT_EQ(q.txFrequencyHz, 14'075'512u);
    ASSERT_TRUE(q.on);
    // 21:03 is the time on. Getting 21:04 would mean that the time off had been read in its place.
    EXPECT_EQ(WsjtxUtcTexts(*q.on)->time, "21:03");

    const WsjtxRead adif = ReadWsjtxDatagram(loggedAdif().str());
    ASSERT_TRUE(adif.message) << adif.problem;
    EXPECT_EQ(std::get<WsjtxLoggedAdif>(adif.message->body).adif, loggedAdifText());

    EXPECT_TRUE(std::holds_alternative<WsjtxClose>(ReadWsjtxDatagram(Bytes().header(6).str()).message->body));
    EXPECT_TRUE(std::holds_alternative<WsjtxClear>(ReadWsjtxDatagram(Bytes().header(3).str()).message->body));
    // Messages meant for programs, and types added later, are passed over without reading them.
    for (const std::uint32_t type : {4U, 7U, 13U, 15U, 99U}) {
        const WsjtxRead other = ReadWsjtxDatagram(Bytes().header(type).raw("whatever follows").str());
        ASSERT_TRUE(other.message) << type;
        EXPECT_TRUE(std::holds_alternative<WsjtxOther>(other.message->body));
    }
}

TEST(WsjtxMessage, RefusesHostileDatagramsWhole) {
    const std::string logged = qsoLogged().str();
    std::string badSpec = qsoLogged().str();
    // The offset is 34: 16 bytes for magic, schema, type and id length, 6 for the id, 8 for the
    // day and 4 for the time.
    badSpec[4 + 4 + 4 + 4 + 6 + 8 + 4] = 3; // the time off's spec: a time zone
    std::string badTime = qsoLogged().str();
    // Byte 30 is the highest byte of the time, so 0x7f makes it at least 2,130,706,432 ms, while a
    // day has 86,400,000.
    badTime[4 + 4 + 4 + 4 + 6 + 8] = '\x7f'; // milliseconds far past midnight
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"wrong magic", Bytes().u32(0xadbccbdb).u32(3).u32(0).utf8("X").str()},
        {"schema 1", Bytes().header(0, "X", 1).str()},
        {"schema 4", Bytes().header(0, "X", 4).str()},
        {"no id", Bytes().header(0, "").str()},
        {"null id", Bytes().u32(0xadbccbda).u32(3).u32(6).null().str()},
        {"id length past the end", Bytes().u32(0xadbccbda).u32(3).u32(6).u32(7).raw("abc").str()},
        {"id length near 4 GB", Bytes().u32(0xadbccbda).u32(3).u32(6).u32(0xfffffffe).raw("abc").str()},
        {"id not UTF-8", Bytes().header(6, "WSJT\xff").str()},
        {"one byte too many", logged + "x"},
        {"a close with bytes after it", Bytes().header(6).raw("x").str()},
        {"a decode with bytes after it", decode("CQ K1ABC FN42").raw("xyz").str()},
        {"a bool of 2", Bytes().header(2).u8(2).str()},
        {"a time zone date", badSpec},
        {"a time past midnight", badTime},
        {"ADIF length past the end", Bytes().header(12).u32(100).raw("<call:5>K1ABC<eor>").str()},
        {"status cut in a string", status().str().substr(0, 40)},
        {"longer than a datagram", Bytes().header(6).raw(std::string(70000, 'x')).str()},
    };
    for (const auto& c : cases) {
        // A refusal has two parts: no message, and a text that says why.
        const WsjtxRead read = ReadWsjtxDatagram(c.bytes);
        EXPECT_FALSE(read.message) << c.name;
        EXPECT_FALSE(read.problem.empty()) << c.name;
    }
    // Every cut of a QSO Logged message past its fixed part is refused, never half read. (Cuts that
    // end exactly after the name or my grid are the shorter message older senders send.)
    int refused = 0;
    // The cuts run from the empty text to one byte short of the whole message, so the complete
    // message is not among them.
    for (std::size_t cut = 0; cut < logged.size(); ++cut) {
        refused += ReadWsjtxDatagram(std::string_view(logged).substr(0, cut)).message ? 0 : 1;
    }
    // Exactly two cuts may be read. One that ends between the two closing null strings is refused,
    // as those two fields come together or not at all.
    EXPECT_EQ(refused, static_cast<int>(logged.size()) - 2);
}

TEST(WsjtxMessage, WritesHighlightCallsignAsTheStreamDoes) {
    const std::string bytes =
        EncodeHighlightCallsign("WSJT-X", "K1ABC", WsjtxColour{255, 0, 16}, std::nullopt, true, 2);
    // Each 8-bit colour part is repeated to fill 16 bits, so 16, which is 0x10, becomes 0x1010.
    // Opaque alpha comes before red, green and blue, and two padding bytes after them. The raw
    // strings are given their length, 10, because they contain zero bytes that would otherwise end
    // them early.
    const std::string expected = Bytes()
                                     .header(13, "WSJT-X", 2)
                                     .utf8("K1ABC")
                                     .u8(1) // RGB
                                     .raw(std::string("\xff\xff\xff\xff\x00\x00\x10\x10\x00\x00", 10))
                                     .u8(0) // no colour
                                     .raw(std::string("\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00", 10))
                                     .boolean(true)
                                     .str();
    EXPECT_EQ(bytes, expected);
}

TEST(WsjtxMessage, DatesAndTimesBecomeUtcTexts) {
    // One second before midnight on a leap day: the text must drop the seconds and not round up,
    // and the next step crosses both the day and the month.
    WsjtxDateTime at{JulianDayFromCivil(2024, 2, 29), (23 * 3600 + 59 * 60 + 59) * 1000U, 1, 0};
    EXPECT_EQ(WsjtxUtcTexts(at)->date, "2024-02-29");
    EXPECT_EQ(WsjtxUtcTexts(at)->time, "23:59");
    at.spec = 2;
    // UTC is the local time minus the offset, so -3600 adds an hour: 23:59:59 on 29 February
    // becomes 00:59:59 on 1 March.
    at.offsetSeconds = -3600; // an hour behind UTC: the next day in UTC
    EXPECT_EQ(WsjtxUtcTexts(at)->date, "2024-03-01");
    EXPECT_EQ(WsjtxUtcTexts(at)->time, "00:59");
    at.julianDay = INT64_MIN; // the stream's null date
    EXPECT_FALSE(WsjtxUtcTexts(at));
}

TEST(ProgramContact, QsoLoggedAndLoggedAdifGiveTheSameContact) {
    const WsjtxRead read = ReadWsjtxDatagram(qsoLogged().str());
    const ProgramContact fromQso = ContactFromQsoLogged(std::get<WsjtxQsoLogged>(read.message->body));
    const ProgramContact fromAdif = ContactFromLoggedAdif(loggedAdifText());
    ASSERT_TRUE(fromQso.contact) << fromQso.problem;
    ASSERT_TRUE(fromAdif.contact) << fromAdif.problem;
    const ContactRecord& c = *fromQso.contact;
    EXPECT_EQ(c[F::Callsign], "K1ABC");
    // QSO Logged carries no band, so it is worked out from the frequency of 14,075,512 Hz. The
    // ADIF text names its band as 20m, and both must end in the same words.
    EXPECT_EQ(c[F::Band], "20 Metres");
    EXPECT_EQ(c[F::Mode], "FT8");
    EXPECT_EQ(c[F::Date], "2026-12-17");
    EXPECT_EQ(c[F::Time], "21:03");
    EXPECT_EQ(c[F::Name], "Bob");
    EXPECT_EQ(c[F::Frequency], "14.075512");
    // The two messages of one QSO can be recognised as the same contact only if their keys are
    // equal.
    EXPECT_EQ(DuplicateKey(c), DuplicateKey(*fromAdif.contact));
    EXPECT_EQ(fromAdif.contact->texts, c.texts);
    // The kept record starts at its first field; the ADIF header before it is left out.
    EXPECT_EQ(fromAdif.adifRecord.substr(0, 11), "<call:5>K1A");

    // Four payloads that give no contact: a date in month 13, two records where one is expected, a
    // header with no record, and a field length that runs past the end of the text.
    EXPECT_FALSE(ContactFromLoggedAdif("<call:5>K1ABC <qso_date:8>20261399 <eor>").contact);
    EXPECT_FALSE(ContactFromLoggedAdif("<call:5>K1ABC <eor><call:5>K2ABC <eor>").contact);
    EXPECT_FALSE(ContactFromLoggedAdif("<eoh>").contact);
    EXPECT_FALSE(ContactFromLoggedAdif("<call:99999>K1ABC<eor>").contact);
}

namespace {

// The order of the members matters. The folder is made first and destroyed last, so the logbook
// and the logger, which use files in it, are gone before it is.
struct LoggerFixture {
    LoggerFixture() { EXPECT_FALSE(logbook.openDefault(folder.file("log.Zep")).has_value()); }
    // Counts through a connection of its own, so it sees only what has been committed to the file.
    // A result of -1 means that the query gave no row.
    long long stored() {
        Database other = Database::open(folder.file("log.Zep"));
        Statement count = other.query("SELECT COUNT(*) FROM vardel");
        return count.next() ? count.integer(0) : -1;
    }
    static std::vector<ProgramLogger::Event::Kind> kinds(const std::vector<ProgramLogger::Event>& events) {
        std::vector<ProgramLogger::Event::Kind> k;
        for (const auto& e : events) {
            k.push_back(e.kind);
        }
        return k;
    }
    // Builds the bytes and reads them back, so the logger is tested with what the reader really
    // produces.
    WsjtxQsoLogged qso(std::string_view call = "k1abc") {
        return std::get<WsjtxQsoLogged>(ReadWsjtxDatagram(qsoLogged(call).str()).message->body);
    }

    TempFolder folder;
    RecordingReporter reporter;
    Logbook logbook{reporter};
    ProgramLogger logger{logbook, folder.file("not-logged.adi")};
};

using Kind = ProgramLogger::Event::Kind;

} // namespace

// The last argument of each call is the time in milliseconds. The logger takes its clock from the
// caller, so the waits are tested to the millisecond without sleeping.
TEST(ProgramLogger, StoresAPairOnceAndNeverAResend) {
    LoggerFixture f;
    // The pair as programs send it: QSO Logged first, held, then Logged ADIF, which is stored.
    EXPECT_TRUE(f.logger.qsoLogged("WSJT-X", f.qso(), 1000).empty());
    const auto stored = f.logger.loggedAdif("WSJT-X", loggedAdifText(), 1100);
    ASSERT_EQ(LoggerFixture::kinds(stored), std::vector<Kind>{Kind::Logged});
    // The event carries the date in its shown form, day first, not the stored form with the year
    // first.
    EXPECT_EQ(stored[0].contact[F::Date], "17/12/2026");
    EXPECT_NE(stored[0].slot, ContactStore::kNoSlot);
    // The program's grid, reports, station and power are kept with the contact, as an import keeps them.
    const ContactStore& memory = f.logbook.contacts();
    EXPECT_EQ(memory.keptValue(stored[0].slot, "GRIDSQUARE"), "FN42");
    EXPECT_EQ(memory.keptValue(stored[0].slot, "MY_GRIDSQUARE"), "IO91");
    EXPECT_EQ(memory.keptValue(stored[0].slot, "RST_SENT"), "-05");
    EXPECT_EQ(memory.keptValue(stored[0].slot, "STATION_CALLSIGN"), "G4XYZ");
    EXPECT_EQ(memory.keptValue(stored[0].slot, "TX_PWR"), "50");
    // The held QSO Logged was settled by its pair, so a later tick must not bring it out as a
    // second contact.
    EXPECT_TRUE(f.logger.tick(5000).empty());
    EXPECT_EQ(f.stored(), 1);
    // A resend, in either message and another letter case, is not stored again.
    EXPECT_EQ(LoggerFixture::kinds(f.logger.loggedAdif("WSJT-X", loggedAdifText("k1Abc"), 6000)),
              std::vector<Kind>{Kind::AlreadyLogged});
    // The first QSO Logged had k1abc and this one K1ABC; it is answered at once and not held for a
    // pair, since the contact is already in the log.
    EXPECT_EQ(LoggerFixture::kinds(f.logger.qsoLogged("WSJT-X", f.qso("K1ABC"), 7000)),
              std::vector<Kind>{Kind::AlreadyLogged});
    // A QSO Logged whose pair never comes is stored once its wait is over.
    EXPECT_TRUE(f.logger.qsoLogged("JTDX", f.qso("W1AW"), 8000).empty());
    // One millisecond before the wait is over nothing happens, and at exactly kPairWaitMs the
    // contact is stored, so the limit itself counts as over.
    EXPECT_TRUE(f.logger.tick(8000 + ProgramLogger::kPairWaitMs - 1).empty());
    EXPECT_EQ(LoggerFixture::kinds(f.logger.tick(8000 + ProgramLogger::kPairWaitMs)),
              std::vector<Kind>{Kind::Logged});
    EXPECT_EQ(f.stored(), 2);
    EXPECT_EQ(f.logger.pending(), 0u);
    // A hostile ADIF payload gives no contact.
    EXPECT_EQ(LoggerFixture::kinds(f.logger.loggedAdif("WSJT-X", "<call:3>K1A<qso_date:4>9999<eor>", 9000)),
              std::vector<Kind>{Kind::Unreadable});
    EXPECT_EQ(f.stored(), 2);
}

TEST(ProgramLogger, AContactWaitsWhileTheLogCannotTakeIt) {
    LoggerFixture f;
    const std::string log = f.folder.file("log.Zep");
    {
        // Another connection reading holds the file: the commit is refused, the contact waits.
        Database reader = Database::open(log);
        // A plain BEGIN takes no lock in SQLite; the first read does. The log is still empty, so
        // next() finds no row, but the open transaction holds the read lock until the connection
        // closes.
        ASSERT_TRUE(reader.execute("BEGIN"));
        Statement rows = reader.query("SELECT * FROM vardel");
        rows.next();
        EXPECT_EQ(LoggerFixture::kinds(f.logger.loggedAdif("WSJT-X", loggedAdifText(), 0)),
                  std::vector<Kind>{Kind::Waiting});
        // Contacts after it wait behind it, and a resend of it is not a second contact.
        EXPECT_TRUE(f.logger.loggedAdif("WSJT-X", loggedAdifText("W1AW"), 10).empty());
        // K1ABC is not in the file yet, so a resend has to be compared with the waiting contacts
        // as well as with the stored ones.
        EXPECT_EQ(LoggerFixture::kinds(f.logger.loggedAdif("WSJT-X", loggedAdifText(), 20)),
                  std::vector<Kind>{Kind::AlreadyLogged});
        // A retry that fails again gives no event; the wait was announced once, at the first
        // attempt.
        EXPECT_TRUE(f.logger.tick(ProgramLogger::kRetryMs).empty());
        // The two are K1ABC and W1AW. The resend added nothing to the queue.
        EXPECT_EQ(f.logger.pending(), 2u);
    }
    // Leaving the block closed the reader and released its lock. One tick then writes the whole
    // queue, not just the contact at its head.
    const auto written = f.logger.tick(2 * ProgramLogger::kRetryMs);
    EXPECT_EQ(LoggerFixture::kinds(written), (std::vector<Kind>{Kind::Logged, Kind::Logged}));
    EXPECT_EQ(f.stored(), 2);
    EXPECT_EQ(f.logger.pending(), 0u);
}

TEST(ProgramLogger, AContactThatCannotBeWrittenIsKeptInAFile) {
    LoggerFixture f;
    // Unlike in the test before, the reader lives to the end of the test, so each retry meets the
    // lock.
    Database reader = Database::open(f.folder.file("log.Zep"));
    ASSERT_TRUE(reader.execute("BEGIN"));
    Statement rows = reader.query("SELECT * FROM vardel");
    rows.next();
    std::vector<Kind> seen = LoggerFixture::kinds(f.logger.loggedAdif("WSJT-X", loggedAdifText(), 0));
    // Each tick is one retry interval after the last, so the loop gives the logger time to use up
    // its attempts. Over all of them one Waiting and one NotLogged event are expected, and nothing
    // in between.
    for (int i = 1; i <= ProgramLogger::kAttempts; ++i) {
        for (const Kind k : LoggerFixture::kinds(f.logger.tick(i * ProgramLogger::kRetryMs))) {
            seen.push_back(k);
        }
    }
    EXPECT_EQ(seen, (std::vector<Kind>{Kind::Waiting, Kind::NotLogged}));
    EXPECT_EQ(f.logger.pending(), 0u);
    // The file is ADIF the import reads back into the same contact.
    std::ifstream in(f.logger.failedFile());
    std::stringstream text;
    text << in.rdbuf();
    const ProgramContact back = ContactFromLoggedAdif(text.str());
    ASSERT_TRUE(back.contact) << back.problem;
    // Compares with the contact the original payload gives, so a field lost or changed on its way
    // through the file would show.
    EXPECT_EQ(back.contact->texts, ContactFromLoggedAdif(loggedAdifText()).contact->texts);
}

TEST(ProgramLogger, WaitsForAnImportToEnd) {
    LoggerFixture f;
    // An import holds its transaction between steps; the contact must not join it.
    ASSERT_TRUE(ConnectionOf(f.logbook).execute("BEGIN"));
    // Here the transaction is open on the logbook's own connection, so an insert would succeed and
    // become part of it. The logger has to notice this and hold back, as no lock would stop it.
    EXPECT_EQ(LoggerFixture::kinds(f.logger.loggedAdif("WSJT-X", loggedAdifText(), 0)),
              std::vector<Kind>{Kind::Waiting});
    // This runs for twice the number of attempts without a NotLogged event: waiting for a
    // transaction to end does not use up the attempts that a refused write does.
    for (int i = 1; i <= 2 * ProgramLogger::kAttempts; ++i) {
        EXPECT_TRUE(f.logger.tick(i * ProgramLogger::kRetryMs).empty());
    }
    // The rollback is the real test. A contact that had slipped into the transaction would vanish
    // with it, and the count below would be 0.
    ASSERT_TRUE(ConnectionOf(f.logbook).execute("ROLLBACK"));
    EXPECT_EQ(LoggerFixture::kinds(f.logger.tick(100 * ProgramLogger::kRetryMs)),
              std::vector<Kind>{Kind::Logged});
    EXPECT_EQ(f.stored(), 1);
}

TEST(ProgramLogger, WhatStillWaitsWhenTheProgramEndsIsWrittenOrKept) {
    LoggerFixture f;
    // A contact held for its pair is written at once.
    EXPECT_TRUE(f.logger.qsoLogged("WSJT-X", f.qso("W1AW"), 0).empty());
    // finish() does not wait out kPairWaitMs, because no later tick will come to store the
    // contact.
    EXPECT_EQ(LoggerFixture::kinds(f.logger.finish()), std::vector<Kind>{Kind::Logged});
    EXPECT_EQ(f.stored(), 1);
    // One waiting behind an import that does not end is kept in the file.
    ASSERT_TRUE(ConnectionOf(f.logbook).execute("BEGIN"));
    f.logger.loggedAdif("WSJT-X", loggedAdifText(), 0);
    // With the transaction still open the contact can be neither written nor left waiting, so
    // finish() goes straight to the file without further retries.
    EXPECT_EQ(LoggerFixture::kinds(f.logger.finish()), std::vector<Kind>{Kind::NotLogged});
    EXPECT_EQ(f.logger.pending(), 0u);
    std::ifstream kept(f.logger.failedFile());
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_NE(text.str().find("<call:5>K1ABC"), std::string::npos);
}

TEST(DecodeAnswer, FindsTheCallerOfACq) {
    // The words between CQ and the call, such as DX, POTA or 290, are passed over, and the caller
    // comes back in capitals without angle brackets. The result is empty when the message is not a
    // CQ, when the call is the unresolved "<...>", or when no call follows, as in "CQ DX".
    const struct {
        const char* message;
        const char* caller;
    } cases[] = {
        {"CQ K1ABC FN42", "K1ABC"},
        {"CQ DX K1ABC FN42", "K1ABC"},
        {"CQ POTA <K1ABC/P>", "K1ABC/P"},
        {"cq 290 w1aw", "W1AW"},
        {"CQ K1ABC", "K1ABC"},
        {"G4XYZ K1ABC -05", ""},
        {"CQ <...> FN42", ""},
        {"CQ", ""},
        {"CQ DX", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CallingStation(c.message), c.caller) << c.message;
    }
}

// Takes one classifier through a save, an older contact, a delete, an edit, an import and a full
// reload. After each change the steps are the same: write to the database, bring the store up to
// date, then update the classifier. Leaving one out would make the answers stale.
TEST(DecodeAnswer, ClassifiesEachCallerFromTheLog) {
    CountryFileRead read =
        ParseCountryFile("Fed. Rep. of Germany: 14: 28: EU: 51.00: -10.00: -1.0: DL:\n    DL;\n"
                         "Spain: 14: 37: EU: 40.37: 4.88: -1.0: EA:\n    EA;\n"
                         "United States: 05: 08: NA: 37.60: 91.87: 5.0: K:\n    K,W;\n");
    ASSERT_TRUE(read.data) << read.error;
    // The parsed data is moved out, so read.data must not be used after this. The classifier is
    // given a pointer to the index, which therefore has to outlive it; declaring it first ensures
    // that.
    const CountryIndex countries(std::move(*read.data));
    LogFixture log;
    log.add({{F::Callsign, "dl1abc"}, {F::Date, "2026-12-17"}, {F::Band, "20 Metres"}, {F::Mode, "FT8"}});
    log.add({{F::Callsign, "DL1ABE"}, {F::Date, "2026-01-01"}, {F::Band, "20 Metres"}, {F::Mode, "FT8"}});
    log.add({{F::Callsign, "EA1AA"}, {F::Date, "2025-01-01"}, {F::Band, "40 Metres"}, {F::Mode, "FT8"}});
    ContactStore store;
    LoadStore(store, log.db);
    DecodeClassifier classifier(&countries);
    classifier.update(store);
    // Fixes band, mode and day, so that the calls below differ in the station alone. The day is
    // that of the DL1ABC contact.
    const auto on20 = [&](const char* call) {
        return classifier.classify(call, "20 Metres", "FT8", "2026-12-17");
    };
    // The log holds Germany on 20 metres and Spain on 40. The United States are missing
    // altogether, so W1AW is a new entity, while Spain lacks only this band.
    EXPECT_EQ(on20("W1AW"), DecodeClass::NewEntity);
    EXPECT_EQ(on20("EA3BB"), DecodeClass::NewOnBand);
    // Same station, band and mode, but an earlier day; DL1ABC below has the same day too, which
    // makes it a duplicate.
    EXPECT_EQ(on20("DL1ABE"), DecodeClass::WorkedBefore);
    EXPECT_EQ(on20("DL1ABC"), DecodeClass::Duplicate);
    // Germany is already worked on 20 metres and this station is not in the log, so no class
    // applies.
    EXPECT_EQ(on20("DL7XX"), DecodeClass::Nothing);
    // DL1ABE was worked in FT8 only, and another mode does not count as worked before.
    EXPECT_EQ(classifier.classify("DL1ABE", "20 Metres", "FT4", "2026-12-17"), DecodeClass::Nothing);
    EXPECT_EQ(classifier.classify("EA1AA", "40 Metres", "FT8", "2026-12-17"), DecodeClass::WorkedBefore);
    // The prefix belongs to none of the three entities in the country data, so there is nothing
    // that could be called new.
    EXPECT_EQ(classifier.classify("XZ1ZZ", "20 Metres", "FT8", "2026-12-17"), DecodeClass::Nothing);
    // After each write the index takes in what it changed and answers as one built afresh.
    const auto sameAsAfresh = [&](const char* step) {
        // A new classifier builds its index from the whole store. Comparing the two over stations
        // and bands catches a step that updated one entry but left a related one stale.
        DecodeClassifier fresh(&countries);
        fresh.update(store);
        for (const char* call : {"W1AW", "DL1ABC", "DL1ABE", "EA1AA", "EA3BB", "DL7XX", "K2XX"}) {
            for (const char* band : {"20 Metres", "40 Metres"}) {
                EXPECT_EQ(classifier.classify(call, band, "FT8", "2026-12-17"),
                          fresh.classify(call, band, "FT8", "2026-12-17"))
                    << step << ": " << call << " on " << band;
            }
        }
    };
    // The record number is kept as text because the delete further down has to hit exactly this
    // row and not the older W1AW contact.
    const std::string w1aw =
        log.add({{F::Callsign, "W1AW"}, {F::Date, "2026-12-17"}, {F::Band, "20 Metres"}, {F::Mode, "FT8"}});
    ASSERT_TRUE(SyncStore(store, log.db));
    classifier.update(store);
    EXPECT_EQ(on20("W1AW"), DecodeClass::Duplicate);
    // W1AW on 20 metres brought the United States into the log, so another American station on 40
    // is now new on the band and no longer a new entity.
    EXPECT_EQ(classifier.classify("K2XX", "40 Metres", "FT8", "2026-12-17"), DecodeClass::NewOnBand);
    sameAsAfresh("a save");
    // An older contact on the same station, band and mode keeps today's as the last.
    log.add({{F::Callsign, "w1aw"}, {F::Date, "2020-01-01"}, {F::Band, "20 Metres"}, {F::Mode, "FT8"}});
    ASSERT_TRUE(SyncStore(store, log.db));
    classifier.update(store);
    sameAsAfresh("an older contact");
    // Deleting today's contact leaves the older one: worked before, no longer a duplicate.
    ASSERT_TRUE(log.db.execute("DELETE FROM vardel WHERE record=?", {SqlValue(std::stoll(w1aw))}));
    ASSERT_TRUE(SyncStore(store, log.db));
    classifier.update(store);
    EXPECT_EQ(on20("W1AW"), DecodeClass::WorkedBefore);
    sameAsAfresh("a delete");
    // An edit moves Spain's only contact to 20 metres and another station.
    ASSERT_TRUE(
        log.db.execute("UPDATE vardel SET callsign='EA3BB', band='20 Metres' WHERE callsign='EA1AA'"));
    ASSERT_TRUE(SyncStore(store, log.db));
    classifier.update(store);
    EXPECT_EQ(on20("EA3BB"), DecodeClass::WorkedBefore);
    // The edit has to take away as well as add: Spain has no contact left on 40 metres, so EA1AA
    // goes from worked before to new on the band.
    EXPECT_EQ(classifier.classify("EA1AA", "40 Metres", "FT8", "2026-12-17"), DecodeClass::NewOnBand);
    sameAsAfresh("an edit");
    // Deleting a whole entity's contacts makes it new again; an import adds many at once.
    ASSERT_TRUE(log.db.execute("DELETE FROM vardel WHERE callsign LIKE 'DL%'"));
    // One transaction holds all fifty contacts, as an import would. The remainders spread them
    // over seven calls, K0XX to K6XX, and the days 10 to 17, with the bands alternating, so
    // repeats and contacts of the current day are among them.
    ASSERT_TRUE(log.db.execute("BEGIN"));
    for (int i = 0; i < 50; ++i) {
        log.add({{F::Callsign, "K" + std::to_string(i % 7) + "XX"},
                 {F::Date, "2026-12-" + std::to_string(10 + i % 8)},
                 {F::Band, i % 2 ? "20 Metres" : "40 Metres"},
                 {F::Mode, "FT8"}});
    }
    ASSERT_TRUE(log.db.execute("COMMIT"));
    ASSERT_TRUE(SyncStore(store, log.db));
    classifier.update(store);
    // The DL contacts were the only German ones, so their removal has to clear the entity and not
    // merely its stations.
    EXPECT_EQ(on20("DL1ABC"), DecodeClass::NewEntity);
    sameAsAfresh("a delete and an import");
    // Reading the log afresh builds the index again.
    log.add({{F::Callsign, "DL2QQ"}, {F::Date, "2026-12-17"}, {F::Band, "20 Metres"}, {F::Mode, "FT8"}});
    // LoadStore reads everything again where SyncStore took in changes, so the classifier cannot
    // continue from its earlier state and must still end up correct.
    LoadStore(store, log.db);
    classifier.update(store);
    EXPECT_EQ(on20("DL2QQ"), DecodeClass::Duplicate);
    sameAsAfresh("the log read afresh");
}
