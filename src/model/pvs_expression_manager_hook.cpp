/*
 * Keeps the windows' callbacks in file-level pointers, so that a request calls whatever was
 * installed last and does nothing while the pointer is null.
 */
#include "model/pvs_expression_manager_hook.h"

namespace {
PVexpressionManagerRefreshT installed = nullptr;
PVexpressionManagerRefreshT hierarchyRefresh = nullptr;
PVequationHierarchyCloseT hierarchyClose = nullptr;
} // namespace

void pvs_set_expression_manager_refresh(PVexpressionManagerRefreshT refresh) {
    installed = refresh;
}

void pvs_refresh_expression_manager(bool force) {
    if (installed) installed(force);
}

// Replaces both hooks at once; a null one turns its request off.
void pvs_set_equation_hierarchy_hooks(PVexpressionManagerRefreshT refresh, PVequationHierarchyCloseT close) {
    hierarchyRefresh = refresh;
    hierarchyClose = close;
}

void pvs_refresh_equation_hierarchy(bool force) {
    if (hierarchyRefresh) hierarchyRefresh(force);
}

void pvs_close_equation_hierarchy() {
    if (hierarchyClose) hierarchyClose();
}
