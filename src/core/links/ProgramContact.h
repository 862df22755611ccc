#pragma once

#include "core/links/WsjtxMessage.h"
#include "core/store/ContactRecord.h"
#include "core/store/ContactSink.h"
#include "core/store/ContactStore.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vardel {

// A contact another program logged, read through the ADIF import's reader and mapping so the
// same checks apply: texts as the log stores them (date yyyy-mm-dd), and the ADIF record it came
// from, which is what is kept in a file when the contact cannot be written.
struct ProgramContact {
    std::optional<ContactRecord> contact;
    // Every field the columns do not give back as the program wrote it (grids, reports, power,
    // exchanges), kept with the contact as an import keeps them.
    std::vector<KeptField> kept;
    std::string adifRecord; // one record ending in <EOR>, no header
    std::string problem;    // why no contact could be read
};

// From the ADIF text of a Logged ADIF message: one record, with or without a header.
ProgramContact ContactFromLoggedAdif(std::string_view adif);
// From a QSO Logged message, written as an ADIF record first and read like one.
ProgramContact ContactFromQsoLogged(const WsjtxQsoLogged& logged);
// The ADIF record of a QSO Logged message.
std::string AdifRecordOfQsoLogged(const WsjtxQsoLogged& logged);

// The import's duplicate rule: callsign ignoring letter case, date, time to the minute, band and
// mode. The key is equal for two contacts exactly when the rule calls them the same.
std::string DuplicateKey(const ContactRecord& contact);
// Whether the log in memory already holds a contact the rule calls the same.
bool LogHoldsContact(const ContactStore& store, const ContactRecord& contact);

} // namespace vardel
