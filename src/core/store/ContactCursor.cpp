/*
 * Holds two ways of passing contacts to a ContactSink: a cursor that delivers the whole log in one
 * step, and a batch that records contacts and replays them later. The batch copies all text into
 * one string and refers to it by offset and size. Kept fields belong to the contact recorded just
 * before them, so the order of calls into the batch matters.
 */
#include "core/store/ContactCursor.h"

#include "core/store/LogReader.h"

namespace vardel {

namespace {

class WholeRead final : public ContactCursor {
public:
    WholeRead(LogReader& log, bool withKeptFields) : m_log(log), m_withKeptFields(withKeptFields) {}

    // The count is ignored. The first call delivers everything and returns false even on success,
    // so failure() tells the two apart; later calls deliver nothing.
    bool read(ContactSink& sink, std::size_t) override {
        if (!m_done) {
            m_done = true;
            m_failure = m_withKeptFields ? m_log.everyContactWithKeptFields(sink) : m_log.everyContact(sink);
        }
        return false;
    }
    std::optional<std::string> failure() const override { return m_failure; }

private:
    LogReader& m_log;
    bool m_withKeptFields;
    bool m_done = false;
    std::optional<std::string> m_failure;
};

} // namespace

std::unique_ptr<ContactCursor> WholeReadCursor(LogReader& log, bool withKeptFields) {
    return std::make_unique<WholeRead>(log, withKeptFields);
}

// Offsets stay valid when m_bytes reallocates as it grows, where pointers or views would not.
ContactBatch::Span ContactBatch::keep(std::string_view text) {
    const Span span{static_cast<std::uint32_t>(m_bytes.size()), static_cast<std::uint32_t>(text.size())};
    m_bytes.append(text);
    return span;
}

void ContactBatch::contact(const StoredContactView& stored) {
    Contact& kept = m_contacts.emplace_back();
    for (std::size_t i = 0; i < kContactTextCount; ++i) {
        kept.texts[i] = keep(stored.texts[i]);
    }
    kept.null = stored.null;
    kept.record = stored.record;
    kept.recordText = keep(stored.recordText);
    kept.recordIsNumber = stored.recordIsNumber;
    kept.plainTexts = stored.plainTexts;
    // Its kept fields have yet to arrive, so the current size is the index the first will get.
    kept.firstKept = m_kept.size();
}

void ContactBatch::keptField(std::int64_t record, std::string_view name, std::string_view value) {
    m_kept.push_back({record, keep(name), keep(value)});
}

void ContactBatch::replay(ContactSink& sink) const {
    StoredContactView view;
    for (std::size_t c = 0; c < m_contacts.size(); ++c) {
        const Contact& kept = m_contacts[c];
        for (std::size_t i = 0; i < kContactTextCount; ++i) {
            view.texts[i] = text(kept.texts[i]);
        }
        view.null = kept.null;
        view.record = kept.record;
        view.recordText = text(kept.recordText);
        view.recordIsNumber = kept.recordIsNumber;
        view.plainTexts = kept.plainTexts;
        sink.contact(view);
        // A contact's fields end where the next contact's begin: with firstKept 0, 2, 2 and three
        // fields, the contacts get two, none and one.
        const std::size_t end = c + 1 < m_contacts.size() ? m_contacts[c + 1].firstKept : m_kept.size();
        for (std::size_t k = kept.firstKept; k < end; ++k) {
            sink.keptField(m_kept[k].record, text(m_kept[k].name), text(m_kept[k].value));
        }
    }
}

} // namespace vardel
