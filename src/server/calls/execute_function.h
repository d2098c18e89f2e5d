#pragma once

// The native call ExecuteFunction: runs the registered cloud function of a name for the session's caller and wraps
// its answer for the wire.

#include <functional>

#include "protocol/functions.h"
#include "server/calls/context.h"
#include "server/functions/cloud_function.h"

namespace velkor::server {

/// Runs the function in its one transaction; `answer` gets the result once, on this thread for a function that reads
/// and on the writer's for one that writes. Nothing it runs escapes as an exception: an unknown name, a refused
/// operator function, a throw or a failed commit are an execution error with a message.
void RunCloudFunction(ServerContext& context, const Caller& caller, protocol::ExecuteFunctionRequest request,
                      std::function<void(protocol::ExecuteFunctionResult)> answer);

}  // namespace velkor::server
