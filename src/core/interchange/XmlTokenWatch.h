#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vardel {

// Expat scans a token that arrives in several pieces again from its start with each new piece, so
// one huge start tag, comment, processing instruction or declaration costs time growing with the
// square of its size. The watch follows the markup through the bytes before they reach expat and
// says when one such token grows past the bound, so the reader refuses the file there. Text and
// CDATA content are not tokens of that kind: expat hands them over piece by piece.
class XmlTokenWatch final {
public:
    static constexpr std::size_t kMaxTokenBytes = std::size_t{1024} * 1024;

    // How many of the bytes may go to expat: all of them, or, once a token grows past the bound,
    // those before it (the watch then stays refused).
    std::size_t pass(std::string_view bytes);
    bool refused() const { return m_refused; }
    // What to report when pass() said no.
    static std::string refusal();

private:
    enum class State {
        Text,
        Opening,
        Tag,
        Quoted,
        Comment,
        Cdata,
        Instruction,
        Declaration,
        DeclarationQuoted
    };

    void open(char c);
    // Ends the token when c closes it.
    void step(char c);

    State m_state = State::Text;
    std::string m_head; // the first bytes after '<', to tell the kind of markup
    char m_quote = 0;
    char m_last = 0;
    char m_beforeLast = 0;
    int m_brackets = 0;
    State m_quotedFrom = State::Tag;
    std::size_t m_tokenBytes = 0;
    bool m_refused = false;
};

} // namespace vardel
