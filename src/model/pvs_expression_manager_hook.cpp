#include "model/pvs_expression_manager_hook.h"

namespace {
PVexpressionManagerRefreshT installed = nullptr;
}

void pvs_set_expression_manager_refresh(PVexpressionManagerRefreshT refresh) {
    installed = refresh;
}

void pvs_refresh_expression_manager(bool force) {
    if (installed) installed(force);
}
