// The in-process dataset server's script functions (module "ZSL"): "gemx_logging", "read_datafile",
// "write_datafile", "write_datafile_string" and "dss_debug_internal_quit".
#pragma once

class DssDataFileFunctions {
public:
    // Registers the five functions; non-zero on success.
    static int Register();
};
