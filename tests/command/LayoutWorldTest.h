// The page of a real display window for the layout commands (pictures, alignment, arrangement, groups,
// view boxes): plots and boxes placed and selected as clicks select them, operations run through the
// menus' commands or one by one with the inputs the op lists hand them, and messages and file choices
// answered by the test.
#pragma once
#include "DragWorldTest.h"

#include "command/OpContextT.h"
#include "command/pvs_file_chooser.h"
#include "system/pvs_user_messages.h"

#include <QString>
#include <QStringList>

class RcsC;

class LayoutWorldTest : public DragWorldTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A rectangular plot with that box and those left and right margins, drawn once, not selected.
    RcsC* AddPlot(const PVrectT& box, int32_t leftMargin, int32_t rightMargin);
    // Adds the object of the container to the page's selection, as a shift-click on it would.
    void Select(PVgocC* container, PVbaseC* object);
    // Runs one operation by name with an action event (when action is not 0) and the op context.
    PVopResultE RunOp(const char* name, int32_t action = 0, OpContextT* context = nullptr);
    // The selected objects in selection order.
    std::vector<PVbaseC*> SelectedObjects();
    bool Modified();
    void ClearModified();

    // The path the file chooser answers; the messages shown, as "title: text".
    QString chosen;
    QStringList shown;

private:
    PvsFileChooserT previousChooser;
    PvsMessageAnswererT previousAnswerer;
};
