/*
 * Creates touch listeners already handed to the autorelease pool, so callers needn't release them.
 */
#include "engine/EventListenerTouchOneByOne.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

} // namespace eng
