#include "capture/transfer/upload_sender_provider.h"

const ValueSlot<std::shared_ptr<UploadSender>> uploadSenderProvider{
    "uploadSenderProvider", [](Container &container) { return std::make_shared<UploadSender>(container); }};
