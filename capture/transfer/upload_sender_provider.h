#pragma once

#include "capture/transfer/upload_sender.h"
#include "core/state/container.h"

#include <memory>

// The one upload sender of the application, made on first use.
extern const ValueSlot<std::shared_ptr<UploadSender>> uploadSenderProvider;
