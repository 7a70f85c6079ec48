// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/pad_input.h"

namespace tess {

LatePadInput::~LatePadInput() {
    // Clears the handler before `real_` is destroyed with this object.
    if (real_) real_->setPadHandler({});
}

void LatePadInput::setPadHandler(std::function<void(PadEvent)> handler) {
    handler_ = std::move(handler);
    // The handler is kept, so a later arrive() can pass it on.
    if (real_) real_->setPadHandler(handler_);
}

void LatePadInput::arrive(std::unique_ptr<PadInput> real) {
    // The previous input stops calling the handler before it is dropped. A null `real` leaves no
    // input.
    if (real_) real_->setPadHandler({});
    real_ = std::move(real);
    if (real_ && handler_) real_->setPadHandler(handler_);
}

}  // namespace tess
