#include "core/prefs/StartQuestions.h"

#include "core/base/Reporter.h"

namespace vardel {

namespace {

// What a new log's row holds until the operator types his own.
constexpr std::string_view kCallsignPlaceholder = "ENTER CALLSIGN HERE";
constexpr std::string_view kLocationPlaceholder = "ENTER YOUR LOCATION HERE And PRESS ENTER";

} // namespace

bool ShouldAskStartQuestions(const Preferences& preferences, std::size_t contactCount) {
    return contactCount == 0 && !preferences.flag(Preference::StartQuestionsAsked);
}

StartAnswers ProposedStartAnswers(const OperatorIdentity& identity, const Preferences& preferences) {
    StartAnswers answers;
    answers.callsign = identity.callsign == kCallsignPlaceholder ? std::string() : identity.callsign;
    answers.locator = identity.location == kLocationPlaceholder ? std::string() : identity.location;
    if (preferences.flag(Preference::StartQuestionsAsked)) {
        answers.utc = preferences.flag(Preference::LogTimesInUtc);
        answers.timeAndDate = preferences.flag(Preference::NewContactsTimeAndDate);
    }
    return answers;
}

bool SaveStartAnswers(SettingsWriter& settings, Preferences& preferences, const StartAnswers& answers,
                      Reporter& reporter) {
    // A question left empty keeps what the log holds.
    bool saved = answers.callsign.empty() || settings.saveOperatorCallsign(answers.callsign);
    saved = (answers.locator.empty() || settings.saveOperatorLocation(answers.locator)) && saved;
    const PreferenceSetting flags[] = {FlagSetting(Preference::LogTimesInUtc, answers.utc),
                                       FlagSetting(Preference::NewContactsTimeAndDate, answers.timeAndDate),
                                       FlagSetting(Preference::StartQuestionsAsked, true)};
    if (const PreferenceError failed = settings.storePreferences(preferences, flags)) {
        reporter.error(kStartQuestionsModule, std::string(kStartAnswersNotSaved) + " " + *failed);
        return false;
    }
    if (!saved) {
        reporter.error(kStartQuestionsModule, kStartAnswersNotSaved);
        return false;
    }
    reporter.info(kStartQuestionsModule, kStartAnswersSaved);
    return true;
}

void NoteStartQuestionsDeclined(SettingsWriter& settings, Preferences& preferences) {
    // A failure leaves the flag unset in memory and in the file: the questions come again at the
    // next start, which is all the note is for.
    const PreferenceSetting asked = FlagSetting(Preference::StartQuestionsAsked, true);
    (void)settings.storePreferences(preferences, std::span(&asked, 1));
}

} // namespace vardel
