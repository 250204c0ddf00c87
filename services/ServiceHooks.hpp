#pragma once

/// Answers core's calls into the services (analytics gateway, remote values, ads) through the
/// core hooks. Each call reaches the manager living at that moment; none living, it is skipped.
namespace ServiceHooks {
void Install();
/// Sends the save reports of core to the chat bot (the resource manager's client).
void InstallSaveReports();
} // namespace ServiceHooks
