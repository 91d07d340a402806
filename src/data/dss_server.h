// The dataset server merged into this process: other processes' dataset requests arrive through the
// command server's hooks; replies begin with "D" on success and "E" on failure, bulk answers go to the
// client as separate messages before the reply.
#pragma once

// Installs the three hooks (exactly once; a second installation aborts) and registers the server's
// script functions. Non-zero on success.
int dss_server_init();

// Hook answers: 0 served, -1 failed, 1 not a dataset request.
int dss_command_hook(int client, const char* request, char* reply, int replyLength);
int dss_data_hook(int client, const char* text);
// A client went away: its files and their channels are closed, its contexts deleted.
void dss_server_error_hook(const char* text, int client);

// The dataset-change callback of the dataset interface: contexts reading the dataset read it again.
void dss_dataset_changed(const char* canonicalPath);
