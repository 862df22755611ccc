#pragma once

#include "core/base/ProgramName.h"
#include "core/prefs/OperatorIdentity.h"
#include "core/prefs/Preferences.h"
#include "core/prefs/SettingsWriter.h"

#include <string>
#include <string_view>

namespace vardel {

class Reporter;

// What a logger must know before the first contact: who and where the operator is, the clock of
// the logged times, and whether a new contact carries its time and date.
struct StartAnswers {
    std::string callsign;
    std::string locator;
    bool utc = true;
    bool timeAndDate = true;
};

inline constexpr std::string_view kStartQuestionsTitle = "Setting up your log";
inline constexpr std::string_view kStartQuestionsMenuItem = "Your callsign, locator and times...";
inline constexpr std::string_view kStartQuestionsModule = "StartQuestions";
inline constexpr std::string_view kStartQuestionsIntro =
    "Before your first contact, tell Vardel what every logger needs to know. "
    "You can change these answers later from the Options menu.";
inline constexpr std::string_view kUtcReason =
    "Recommended: radio amateurs everywhere log in UTC, so your times match the other station's log, "
    "QSL cards, contests and award programmes in every time zone.";
inline constexpr std::string_view kTimeAndDateReason =
    "Recommended: a contact without a time and date cannot be matched by a confirmation service, and "
    "the duplicate warning cannot see it.";
inline constexpr std::string_view kStartAnswersSaved = "Your answers have been saved in the log.";
inline constexpr std::string_view kStartAnswersNotSaved =
    "Your answers were NOT all saved to the " VARDEL_TITLE " database.";

// The questions are asked once, when a log without contacts is opened for the first time; older
// logs full of contacts are never interrupted.
bool ShouldAskStartQuestions(const Preferences& preferences, std::size_t contactCount);

// What the window proposes: the stored answers, with the new log's placeholder texts left out; on a
// log whose questions were never answered, UTC and time and date as recommended.
StartAnswers ProposedStartAnswers(const OperatorIdentity& identity, const Preferences& preferences);

// Stores the answers (the operator's callsign and locator in the log's own row, the two choices in
// the preferences) and notes that the questions were answered. Reports the outcome; false when a
// write failed, in which case what was written stays and memory follows only what was written.
bool SaveStartAnswers(SettingsWriter& settings, Preferences& preferences, const StartAnswers& answers,
                      Reporter& reporter);

// Notes that the questions were put and declined, so they are not put again at start. A log that
// cannot take the note (read-only) is simply asked again next time.
void NoteStartQuestionsDeclined(SettingsWriter& settings, Preferences& preferences);

} // namespace vardel
