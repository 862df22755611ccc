/*
 * Holds the tooltips as one compile-time table, each row tying a window and a control name to its
 * text, and declares the wrapping that turns a text into display lines. The rows are views of
 * string literals, so nothing is allocated or freed for them. The array's size is written out: a
 * row added without raising it fails to compile, while a row removed without lowering it leaves an
 * empty entry at the end.
 */
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/ProgramName.h"
#include "core/shell/ChildWindowRule.h"

namespace vardel {

// A control's tooltip; controls are known by their names, the same at every opening.
struct TooltipText {
    // Repeated in every row, so the tooltips of one window are found by comparing this field and
    // need no table of their own.
    WindowId window;
    std::string_view control;
    // May hold CR LF pairs, which WrapTooltipText turns into separate lines. Two pairs in a row,
    // as in the ContactList text, give one empty line between paragraphs.
    std::string_view text;
};

// Shared by the help button rows of five windows, so a change here shows in all of them. It has to
// stand before the table, whose initializer reads it.
inline constexpr std::string_view kFormHelpTip = "Show the help page for this form.";

// In the order each window's tooltips are made.
inline constexpr std::array<TooltipText, 31> kTooltipTexts = {{
    {WindowId::Main, "OperatorCallsign", "Type your callsign in here and press Enter to save it."},
    {WindowId::Main, "OperatorLocation",
     "Type your location here and press Enter to save it to the database."},
    {WindowId::Main, "ContactList",
     "Double left click to edit a highlighted log record.\r\n\r\n"
     "Double right click anywhere on the list to create a new log record.\r\n\r\n"
     "Click the red 'x' in top right of the window."},
    {WindowId::Main, "AddButton", "Add a new log record to the database."},
    {WindowId::Main, "AddManyButton", "Add multple entries to a notepad area before saving."},
    {WindowId::Main, "CopyButton", "Copy the selected log records to the system clipboard."},
    {WindowId::Main, "DeleteButton", "Delete the selected log record."},
    {WindowId::Main, "EditButton", "Edit the selected log record."},
    {WindowId::Main, "SearchFieldCombo", "Select the fields in which to search for information."},
    {WindowId::Main, "SearchTypeCombo", "Select the type of SQL search to use to narrow the searches."},
    {WindowId::Main, "SearchText", "Search through log records as you type."},
    {WindowId::Main, "ExitButton", "Exit the " VARDEL_TITLE " now."},
    {WindowId::ContactForm, "SaveButton", "Save the vardel record to the database."},
    {WindowId::ContactForm, "HelpButton", kFormHelpTip},
    {WindowId::ContactForm, "CloseButton", "Exit the vardel record form."},
    {WindowId::Import, "ImportList",
     "Show the list of callsigns currently imported.\r\n\r\n"
     "If a line says 'Rejected', it means that this record exists in the database and this is a duplicate."},
    {WindowId::Import, "ImportButton", "Select the import file to import and run the job."},
    {WindowId::Import, "ImportHelpButton", kFormHelpTip},
    {WindowId::Import, "ImportCloseButton", "Exit the data import form."},
    {WindowId::MultiAdd, "SaveListButton", "Save all the entries in the editor list to a disk file."},
    {WindowId::MultiAdd, "LoadListButton", "Load the entries to be saved from a disk file."},
    {WindowId::MultiAdd, "RunJobButton", "Add the entries in the list to the database."},
    {WindowId::MultiAdd, "MultiAddHelpButton", kFormHelpTip},
    {WindowId::MultiAdd, "MultiAddCloseButton", "Exit the multi entry add form."},
    {WindowId::Print, "PrintButton", "Print all the selected records now."},
    {WindowId::Print, "PreviewButton", "Preview how the selected records will look before printing."},
    {WindowId::Print, "PrintHelpButton", kFormHelpTip},
    {WindowId::Print, "PrintCloseButton", "Exit the vardel print form."},
    {WindowId::ShortcutEditor, "ShortcutSaveButton", "Save the keyboard shortcut changes."},
    {WindowId::ShortcutEditor, "ShortcutHelpButton", kFormHelpTip},
    {WindowId::ShortcutEditor, "ShortcutCloseButton", "Exit the keyboard shortcuts form."},
}};

// Counted in whatever unit the measure function returns, so the two must agree when this is passed
// as maxWidth. Wrapping starts only above the limit: a line measured at exactly 290 stays whole,
// one at 291 is broken before its last word.
inline constexpr int kTooltipMaxWidth = 290;

// Breaks a tooltip into the lines it is shown in: a new line at every CR LF (or lone LF), and
// words wrapped so no line is wider than maxWidth as measured; a single word wider than that
// gets a line of its own.
std::vector<std::string> WrapTooltipText(std::string_view text, int maxWidth,
                                         const std::function<int(std::string_view)>& measure);

} // namespace vardel
