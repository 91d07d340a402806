// The equation manager window and the equation hierarchy window live with the dialogs, above the objects
// whose changes they show: the objects tell them through these hooks, which each window installs when it
// first opens. Until then a request costs one test.
#pragma once

using PVexpressionManagerRefreshT = void (*)(bool force);
using PVequationHierarchyCloseT = void (*)();

void pvs_set_expression_manager_refresh(PVexpressionManagerRefreshT refresh);
// Something the manager lists may have changed (force), or the current window changed (not force).
void pvs_refresh_expression_manager(bool force);

void pvs_set_equation_hierarchy_hooks(PVexpressionManagerRefreshT refresh, PVequationHierarchyCloseT close);
// An equation's dependents may have changed (force), or the current window changed (not force).
void pvs_refresh_equation_hierarchy(bool force);
// A window goes: the hierarchy window closes when it shows the current document.
void pvs_close_equation_hierarchy();
