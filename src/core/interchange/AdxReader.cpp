/*
 * Turns a stream of ADX bytes into records by letting Expat parse it and reacting to its
 * callbacks. The handlers track element depth to tell header declarations, records and fields
 * apart: a start tag prepares the state, text gathers in one buffer, and the end tag hands the
 * result to the base class. Bytes pass through a token watch before they reach Expat. Whatever
 * ends reading early goes through stop, which records the first reason with its position and hands
 * over a record still open as spoilt.
 */
#include "core/interchange/AdxReader.h"

#include "core/base/TextHelpers.h"
#include "core/interchange/XmlTokenWatch.h"
#include "core/store/AdifFields.h"

#include <expat.h>

#include <climits>

namespace vardel {

namespace {

// The depths of the file's elements: ADX, then RECORDS, then RECORD, then its fields.
constexpr int kRecordDepth = 3;
constexpr int kFieldDepth = 4;

// Expat passes names and values alternately, ended by a null pointer, hence the step of two. A
// missing attribute and an empty one both give an empty string.
std::string attribute(const XML_Char** attributes, std::string_view name) {
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        if (EqualsIgnoringAsciiCase(attributes[i], name)) {
            return attributes[i + 1];
        }
    }
    return {};
}

} // namespace

// Parsing state that must outlive a single feed, since an element may begin in one piece of the
// file and end in another. AdxReader owns it and Expat gets it as user data, so its address must
// not change while the parser exists.
struct AdxReader::Parser {
    AdxReader* reader = nullptr;
    XML_Parser xml = nullptr;
    int depth = 0;
    // Expat can still deliver some callbacks after XML_StopParser, so the element and text
    // handlers test this flag first.
    bool stopped = false;
    bool inRecords = false;
    bool inRecord = false;
    std::string fieldName;
    std::string fieldText;
    bool fieldTooLong = false;
    bool inUserDeclaration = false;
    std::string declaredType;
    std::string declaredRange;
    XmlTokenWatch tokens;

    static void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto& self = *static_cast<Parser*>(data);
        if (self.stopped) {
            return;
        }
        // The root element gets depth 1. onEnd decrements only after its tests, so both handlers
        // see the same depth for the same element.
        ++self.depth;
        if (self.depth > kMaxDepth) {
            self.reader->stop("elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return;
        }
        const std::string_view element(name);
        if (self.depth == kRecordDepth - 1) {
            // Set anew for each element at this depth, so USERDEF counts as a declaration outside
            // RECORDS, while inside a record, one level deeper, it is a field.
            self.inRecords = EqualsIgnoringAsciiCase(element, "RECORDS");
        } else if (self.depth == kRecordDepth && !self.inRecords &&
                   EqualsIgnoringAsciiCase(element, "USERDEF")) {
            // A declaration in the header.
            self.inUserDeclaration = true;
            self.declaredType = attribute(attributes, "TYPE");
            self.declaredRange = attribute(attributes, "RANGE");
            if (self.declaredRange.empty()) {
                self.declaredRange = attribute(attributes, "ENUM");
            }
            self.fieldText.clear();
            self.fieldTooLong = false;
        } else if (self.depth == kRecordDepth && self.inRecords &&
                   EqualsIgnoringAsciiCase(element, "RECORD")) {
            self.inRecord = true;
            self.reader->m_record.offset = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(self.xml));
        } else if (self.depth == kFieldDepth && self.inRecord) {
            if (EqualsIgnoringAsciiCase(element, "APP")) {
                // PROGRAMID "X1" with FIELDNAME "MODE" gives APP_X1_MODE. The name is checked only
                // at the end tag, so an absent attribute is not noticed here.
                self.fieldName =
                    "APP_" + attribute(attributes, "PROGRAMID") + "_" + attribute(attributes, "FIELDNAME");
            } else if (EqualsIgnoringAsciiCase(element, "USERDEF")) {
                self.fieldName = attribute(attributes, "FIELDNAME");
            } else {
                self.fieldName = element;
            }
            self.fieldText.clear();
            self.fieldTooLong = false;
        }
    }

    static void XMLCALL onEnd(void* data, const XML_Char* /*name*/) {
        auto& self = *static_cast<Parser*>(data);
        if (self.stopped) {
            return;
        }
        if (self.depth == kRecordDepth && self.inUserDeclaration) {
            self.inUserDeclaration = false;
            self.reader->declareUserField(self.fieldText, self.declaredType, self.declaredRange);
        } else if (self.depth == kFieldDepth && self.inRecord) {
            // The length is tested first because an overlong value has already been emptied and
            // must not be added as a blank field. In both refusals the record itself goes on.
            if (self.fieldTooLong) {
                self.reader->m_record.noteDropped("the field " + self.fieldName +
                                                  " was left out: its value is longer than the " +
                                                  std::to_string(kMaxValueBytes) + " bytes kept");
            } else if (!IsAdifFieldName(self.fieldName)) {
                self.reader->m_record.noteDropped(
                    "the field " + self.fieldName.substr(0, 64) +
                    " was left out: its name breaks ADIF's rules (letters, digits and _)");
            } else {
                self.reader->addField(self.fieldName, self.fieldText);
            }
        } else if (self.depth == kRecordDepth && self.inRecord) {
            // Must be cleared before the next start tag, or fields outside a record would be
            // collected. A record without fields is emitted too.
            self.inRecord = false;
            self.reader->emit();
        } else if (self.depth == kRecordDepth - 1) {
            self.inRecords = false;
        }
        --self.depth;
    }

    // Expat may split one value over several calls, so the text is appended. Text of elements
    // nested inside a field arrives at a greater depth and is ignored.
    static void XMLCALL onText(void* data, const XML_Char* text, int length) {
        auto& self = *static_cast<Parser*>(data);
        const bool declaring = self.inUserDeclaration && self.depth == kRecordDepth;
        if (self.stopped || ((self.depth != kFieldDepth || !self.inRecord) && !declaring) ||
            self.fieldTooLong) {
            return;
        }
        // A value of exactly kMaxValueBytes is kept; one byte more drops it whole, and the flag
        // makes later pieces return early.
        if (self.fieldText.size() + static_cast<std::size_t>(length) > kMaxValueBytes) {
            self.fieldTooLong = true;
            self.fieldText.clear();
            return;
        }
        self.fieldText.append(text, static_cast<std::size_t>(length));
    }

    static void XMLCALL onEntityDeclaration(void* data, const XML_Char* name, int /*parameterEntity*/,
                                            const XML_Char* /*value*/, int /*valueLength*/,
                                            const XML_Char* /*base*/, const XML_Char* /*systemId*/,
                                            const XML_Char* /*publicId*/, const XML_Char* /*notation*/) {
        static_cast<Parser*>(data)->reader->stop(std::string("an entity declaration (") + name + ")");
    }
};

AdxReader::AdxReader(RecordSink sink) : AdifReader(std::move(sink)), m_parser(new Parser) {
    m_parser->reader = this;
    m_parser->xml = XML_ParserCreate(nullptr);
    if (m_parser->xml == nullptr) {
        // With this set, parse never hands bytes to the missing parser, and stop returns before
        // asking it for a position.
        m_parser->stopped = true;
        m_notes.fileProblem = "the XML reader could not be made";
        return;
    }
    XML_SetUserData(m_parser->xml, m_parser);
    XML_SetElementHandler(m_parser->xml, &Parser::onStart, &Parser::onEnd);
    XML_SetCharacterDataHandler(m_parser->xml, &Parser::onText);
    // ADX files declare no entities; refusing every declaration shuts out entity expansion
    // attacks and external entities at once.
    XML_SetEntityDeclHandler(m_parser->xml, &Parser::onEntityDeclaration);
    XML_SetParamEntityParsing(m_parser->xml, XML_PARAM_ENTITY_PARSING_NEVER);
}

AdxReader::~AdxReader() {
    if (m_parser->xml != nullptr) {
        XML_ParserFree(m_parser->xml);
    }
    delete m_parser;
}

// Called from handlers in the middle of XML_Parse as well as from parse itself. Only the first
// call has an effect, so a later error cannot replace the reason.
void AdxReader::stop(const std::string& reason) {
    if (m_parser->stopped) {
        return;
    }
    m_parser->stopped = true;
    // Expat counts lines from 1 but columns from 0, so only the column is raised by one.
    m_notes.fileProblem = reason + " at line " + std::to_string(XML_GetCurrentLineNumber(m_parser->xml)) +
                          ", column " + std::to_string(XML_GetCurrentColumnNumber(m_parser->xml) + 1);
    XML_StopParser(m_parser->xml, XML_FALSE);
    if (m_parser->inRecord) {
        // Cleared so that finish does not emit the same record a second time.
        m_parser->inRecord = false;
        spoil("the file's XML ends here: " + m_notes.fileProblem);
        emit();
    }
}

void AdxReader::parse(std::string_view bytes, bool last) {
    const std::size_t allowed = m_parser->tokens.pass(bytes);
    const bool refused = m_parser->tokens.refused();
    bytes = bytes.substr(0, allowed);
    // If the watch refused something, Expat must not be told the file is complete: it would report
    // the cut as an error of its own before the refusal could be given as the reason.
    last = last && !refused;
    while (!m_parser->stopped) {
        // XML_Parse takes an int length. A feed of 3,000,000,000 bytes goes in as two pieces of
        // 1,073,741,823 and one of 852,516,354, and only the last can carry the final flag.
        const int piece = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX / 2));
        if (XML_Parse(m_parser->xml, bytes.data(), piece, last && piece == static_cast<int>(bytes.size())) ==
            XML_STATUS_ERROR) {
            // A handler that called stop also makes XML_Parse fail; its reason is already noted.
            if (!m_parser->stopped) {
                stop(XML_ErrorString(XML_GetErrorCode(m_parser->xml)));
            }
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(piece));
        // Tested after the call, not before, so that the empty final piece from finish still
        // reaches Expat.
        if (bytes.empty()) {
            break;
        }
    }
    // Comes after the loop so that records completed before the refused token are still handed
    // over.
    if (refused) {
        stop(XmlTokenWatch::refusal());
    }
}

void AdxReader::feed(std::string_view bytes) {
    parse(bytes, false);
}

// The empty final call makes Expat check that the document is complete. A file cut off inside a
// record fails there, and stop hands that record over.
void AdxReader::finish() {
    parse({}, true);
    if (m_parser->inRecord) {
        m_parser->inRecord = false;
        spoil("the file ends before the record's end");
        emit();
    }
}

} // namespace vardel
