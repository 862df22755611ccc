/*
 * Follows XML markup ahead of the parser and measures each tag, comment, instruction or
 * declaration. pass() takes the pieces in file order; at each '<' it enters Opening, where open()
 * finds the kind of markup, and step() then looks for the end which that kind has. State, quote,
 * bracket depth and the last two bytes live in members, so a token may be cut anywhere between two
 * pieces.
 */
#include "core/interchange/XmlTokenWatch.h"

#include <cstring>

namespace vardel {

namespace {

constexpr std::string_view kCommentHead = "!--";
constexpr std::string_view kCdataHead = "![CDATA[";

} // namespace

std::string XmlTokenWatch::refusal() {
    return "a tag, comment or declaration longer than " + std::to_string(kMaxTokenBytes) + " bytes";
}

void XmlTokenWatch::open(char c) {
    m_head.push_back(c);
    const std::string_view head(m_head);
    if (head.size() == 1 && c != '!') {
        m_state = c == '?' ? State::Instruction : State::Tag;
        m_last = c;
        if (m_state == State::Tag) {
            step(c);
        }
        return;
    }
    if (head == kCommentHead) {
        m_state = State::Comment;
        // The dashes of the head must not count towards the end: with both bytes cleared, "<!-->"
        // stays open until a full "-->" follows.
        m_last = 0;
        m_beforeLast = 0;
        return;
    }
    if (head == kCdataHead) {
        m_state = State::Cdata;
        m_tokenBytes = 0; // its content reaches expat piece by piece
        m_last = 0;
        m_beforeLast = 0;
        return;
    }
    // Once the head can begin neither "!--" nor "![CDATA[", it is a declaration. The bytes held
    // back are replayed without the '!', because brackets among them count: "<![I" must leave
    // m_brackets at 1.
    if (!kCommentHead.starts_with(head) && !kCdataHead.starts_with(head)) {
        m_state = State::Declaration;
        m_brackets = 0;
        for (const char earlier : head.substr(1)) {
            step(earlier);
        }
    }
}

void XmlTokenWatch::step(char c) {
    switch (m_state) {
    case State::Tag:
        if (c == '"' || c == '\'') {
            m_quote = c;
            m_quotedFrom = State::Tag;
            m_state = State::Quoted;
        } else if (c == '>') {
            m_state = State::Text;
        }
        break;
    case State::Quoted:
    case State::DeclarationQuoted:
        if (c == m_quote) {
            m_state = m_quotedFrom;
        }
        break;
    case State::Comment:
        if (c == '>' && m_last == '-' && m_beforeLast == '-') {
            m_state = State::Text;
        }
        break;
    case State::Cdata:
        if (c == '>' && m_last == ']' && m_beforeLast == ']') {
            m_state = State::Text;
        }
        break;
    case State::Instruction:
        if (c == '>' && m_last == '?') {
            m_state = State::Text;
        }
        break;
    case State::Declaration:
        if (c == '"' || c == '\'') {
            m_quote = c;
            m_quotedFrom = State::Declaration;
            m_state = State::DeclarationQuoted;
        } else if (c == '[') {
            ++m_brackets;
        } else if (c == ']' && m_brackets > 0) {
            --m_brackets;
        } else if (c == '>' && m_brackets == 0) {
            // A '>' inside brackets ends an inner declaration, not this one, so a DOCTYPE with an
            // internal subset is measured as one token.
            m_state = State::Text;
        }
        break;
    case State::Text:
    case State::Opening:
        break;
    }
    m_beforeLast = m_last;
    m_last = c;
}

std::size_t XmlTokenWatch::pass(std::string_view bytes) {
    if (m_refused) {
        return 0;
    }
    std::size_t tokenStart = 0; // in this piece; 0 when the token began in an earlier one
    std::size_t i = 0;
    while (!m_refused && i < bytes.size()) {
        if (m_state == State::Text) {
            const void* found = std::memchr(bytes.data() + i, '<', bytes.size() - i);
            if (found == nullptr) {
                return bytes.size();
            }
            tokenStart = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
            i = tokenStart + 1;
            m_state = State::Opening;
            m_head.clear();
            m_tokenBytes = 1;
            continue;
        }
        if (m_state == State::Comment || m_state == State::Cdata || m_state == State::Instruction) {
            // Only a '>' can end these: the bytes up to the next one are passed at once.
            const void* found = std::memchr(bytes.data() + i, '>', bytes.size() - i);
            const std::size_t end =
                found == nullptr ? bytes.size()
                                 : static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
            if (end > i) {
                if (m_state != State::Cdata) {
                    m_tokenBytes += end - i;
                }
                // A run of one byte moves the old m_last down, so a "-->" cut between pieces is
                // still recognised. The '>' itself is left for the next round, which gives it to
                // step().
                m_beforeLast = end - i >= 2 ? bytes[end - 2] : m_last;
                m_last = bytes[end - 1];
                i = end;
                m_refused = m_tokenBytes > kMaxTokenBytes;
                continue;
            }
        }
        const char c = bytes[i++];
        if (m_state == State::Opening) {
            open(c);
        } else {
            step(c);
        }
        if (m_state != State::Cdata) {
            ++m_tokenBytes;
        }
        // A token that closes on this byte is not refused, as the state is Text again. The count
        // includes the '<'.
        m_refused = m_state != State::Text && m_tokenBytes > kMaxTokenBytes;
    }
    // When the token began in an earlier piece, tokenStart is 0 and none of this piece passes; the
    // token's first bytes have already been let through.
    return m_refused ? tokenStart : bytes.size();
}

} // namespace vardel
