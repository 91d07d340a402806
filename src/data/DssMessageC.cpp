/*
 * Picks the message to report for an expression id and turns it into reply text. A message held by
 * the row's handle wins over the one of the row's context; id -1 goes straight to the given
 * context. Both are written by Format, so the replies share one shape.
 */
#include "data/DssMessageC.h"

#include "data/DssExprStoreC.h"
#include "dataset/DSexpr_ifc.h"
#include "expr/aexpr.h"

namespace {

constexpr const char* kKindHeaders[] = {"\nStatus:\n", "\nWarning:\n", "\nError:\n"};
// Room the formatted text leaves in the reply for the location and the separators.
constexpr size_t kReplyReserve = 100;

} // namespace

// With expression a, chain b, c and kind 2, the text names c as the one being evaluated, then
// shows the path a -> b -> c and the error header.
std::string DssMessageC::Format(const AexprMessageT& m, int kind, size_t replyLength) {
    std::string text;
    if (!m.expression.empty()) {
        text += "While evaluating \"" + (m.chain.empty() ? m.expression : m.chain.back()) + "\"";
        if (m.chain.empty()) {
            text += ":\n";
        } else {
            text += ", from:\n  " + m.expression;
            for (const std::string& entry : m.chain)
                text += " -> " + entry;
            text += kKindHeaders[kind];
        }
        text += "  ";
    }
    if (!m.function.empty() && m.function != "argument") text += m.function + ": ";
    text += m.text.empty() ? "(Unknown message)\n" : m.text;
    // A reply length of 300 cuts the text to 200 characters; with 100 or less nothing is cut.
    if (replyLength > kReplyReserve && text.size() > replyLength - kReplyReserve)
        text.resize(replyLength - kReplyReserve);
    return "D" + std::to_string(m.location) + '\1' + text + '\1';
}

int DssMessageC::Text(int64_t id, int64_t context, bool hasContext, int kind, size_t replyLength,
                      std::string& reply) {
    reply = "E";
    DssExprStoreC& store = DssExprStoreC::Instance();
    if (id < -1 || id >= int64_t(store.RowCount())) return -1;
    const DssRowT* row = id >= 0 ? store.Row(id) : nullptr;
    if (id >= 0 && !row) return -1;
    if (id == -1 && !hasContext) return -1;
    if (row && row->handle) {
        if (const AexprMessageT* m = aexpr_has_message(row->handle, kind)) {
            reply = Format(*m, kind, replyLength);
            return 0;
        }
    }
    const DScontextT* c = DSexpr_ifc_get_context(row ? row->context : context);
    if (!c) return -1;
    const DSmessageT& m = c->messages[kind];
    if (!m.present) {
        reply = "D";
        return 0;
    }
    // Only location and text are filled in, so Format adds no evaluation path and no function
    // name.
    AexprMessageT message;
    message.location = int(m.location);
    message.text = m.text;
    reply = Format(message, kind, replyLength);
    return 0;
}
