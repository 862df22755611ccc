#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/store/ContactRecord.h"

namespace vardel {

class Database;
class Reporter;

// Adds one contact for each typed line, from the last line up, reporting under "RunMultiAddJob".
// Empty lines are passed over and lines without six items reported and skipped; a line whose
// insert fails undoes only itself. contactAdded gets each added contact as typed, with its record
// number, before the next line is read.
void RunMultiAddJob(Database& db, const std::vector<std::string>& lines, Reporter& reporter,
                    const std::function<void(const ContactRecord&)>& contactAdded);

} // namespace vardel
