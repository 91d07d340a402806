// The message a dataset carries about its simulation: only an upper-case "WARNING" shows the warning icon.
#include "system/pvs_user_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MessageCase {
    const char* text;
    PvsMessageKindE kind;
};

class SimulationResultMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(SimulationResultMessage, ShowsItsTextWithTheIconItAsksFor) {
    // No case expects CriticalE, so a match shows that the answerer was called and set the kind.
    PvsMessageKindE kind = PvsMessageKindE::CriticalE;
    QString title, text;
    // The answerer captures this function's locals by reference, so the earlier one must be put
    // back before they go out of scope. It is restored ahead of the checks.
    const PvsMessageAnswererT before =
        pvs_set_message_answerer([&](PvsMessageKindE k, const QString& t, const QString& m) {
            kind = k;
            title = t;
            text = m;
            return 1;
        });
    showSimulationResultMessage(GetParam().text);
    pvs_set_message_answerer(before);
    EXPECT_EQ(kind, GetParam().kind);
    EXPECT_EQ(title.toStdString(), "Plotview Message");
    // The text must arrive whole: the "WARNING" prefix chooses the icon but is not cut off.
    EXPECT_EQ(text.toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, SimulationResultMessage,
                         testing::Values(MessageCase{"WARNING: the solver did not converge",
                                                     PvsMessageKindE::WarningE},
                                         MessageCase{"Warning: slow", PvsMessageKindE::InformationE},
                                         MessageCase{"Simulation finished.", PvsMessageKindE::InformationE}));

} // namespace
