#pragma once

#include "core/interchange/AdifReader.h"

namespace vardel {

// ADIF's XML format: <ADX><HEADER>...</HEADER><RECORDS><RECORD><CALL>...</CALL>...</RECORD>
// </RECORDS></ADX>. Application fields are <APP PROGRAMID="X" FIELDNAME="Y"> and read as
// APP_X_Y; user fields are <USERDEF FIELDNAME="Y">. As the XML import does, reading stops at
// an entity declaration or nesting deeper than kMaxDepth; the record being read is then spoilt.
class AdxReader final : public AdifReader {
public:
    explicit AdxReader(RecordSink sink);
    ~AdxReader() override;

    void feed(std::string_view bytes) override;
    void finish() override;

    static constexpr int kMaxDepth = 32;

private:
    struct Parser;
    void stop(const std::string& reason);
    void parse(std::string_view bytes, bool last);

    Parser* m_parser;
};

} // namespace vardel
