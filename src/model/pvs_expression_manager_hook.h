// The equation manager window lives with the dialogs, above the objects whose changes it shows: the
// objects tell it through this hook, which the window installs when it first opens. Until then a
// request costs one test.
#pragma once

using PVexpressionManagerRefreshT = void (*)(bool force);

void pvs_set_expression_manager_refresh(PVexpressionManagerRefreshT refresh);
// Something the manager lists may have changed (force), or the current window changed (not force).
void pvs_refresh_expression_manager(bool force);
