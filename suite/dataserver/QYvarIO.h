// Whole datasets sent over GEMX ("REQ_QYVARS_XFER"): the client sends the dataset file in chunks, the
// server receives it into a data manager that it installs for the dataset's name.
#pragma once

#include <memory>
#include <string>

class QYdataManager;

// Sends "REQ_QYVARS_XFER" with the dataset name (category 11), the file at path in chunks of at most
// 65536 bytes (category 11, each behind its length as 10 decimal characters), then the end (category 10).
// Non-zero when everything was sent.
int QYvarIO_send_all_QYvars_GEMX_command(int handle, const std::string& datasetName, const std::string& path);

// Serves the "REQ_QYVARS_XFER" text from a client: reads the chunks up to the end, checks that they
// form a dataset and opens it. The data manager (or null when the transfer or the dataset is broken,
// with the reason in error) and the dataset name.
std::shared_ptr<QYdataManager> QYvarIO_receive_all_QYvars_GEMX_command(int handle, const char* requestText,
                                                                       std::string& datasetName,
                                                                       std::string& error);
