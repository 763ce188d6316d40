// A text output that gathers what the renderings write, for the tests to read
// back, with the separator of list items that the run's output puts.
#pragma once

#include "diagnostics/text_output.h"
#include "diagnostics/tool_message.h"

#include <string>
#include <string_view>

namespace kestrelx {

class TGatheredOutput final : public TTextOutput {
public:
    void Write(std::string_view text) override { Text.append(text); }
    void WriteListItem(std::string_view text) override {
        if (ItemWritten) {
            Text += ',';
        }
        ItemWritten = true;
        Text.append(text);
    }

    std::string Text;

private:
    bool ItemWritten = false;
};

// The expected text of a test with "\n" as the platform's line end.
inline std::string WithToolLineEnds(std::string_view text) {
    std::string result;
    for (const char byte : text) {
        if (byte == '\n') {
            result.append(ToolLineEnd);
        } else {
            result += byte;
        }
    }
    return result;
}

} // namespace kestrelx
