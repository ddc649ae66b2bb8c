#include "ecs/SlowComponent.h"

void SlowComponent::setSlow(int v) {
    if (slow < v) {
        slow = v;
        time = 0;
    }
    if (v == 0) {
        slow = 0;
    }
}
