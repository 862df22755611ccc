#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vardel {

class ContactRows;
class LogReader;
class Reporter;

struct QuickInfoRow {
    std::string heading;
    std::string information;
};

// The quick information about a row of the list: seventeen rows in column order, then one for
// each filled field the contact keeps beside its columns (see KeptFieldLines). The seventeen are
// the list's own texts but for the reports and the QSL mark, which the list shows only as
// pictures: those are read from the stored contact, and empty when it cannot be read (a failed
// query is reported under "ShowQuickInfo").
std::vector<QuickInfoRow> QuickInfoRows(LogReader& log, const ContactRows& rows, int row, Reporter& reporter);

} // namespace vardel
