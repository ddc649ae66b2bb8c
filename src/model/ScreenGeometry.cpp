#include "model/ScreenGeometry.h"

ScreenGeometry ScreenGeometry::fromVisibleSize(eng::Size visible) {
    float width = visible.width;
    float height = visible.height;
    ScreenGeometry geometry;
    float ratio = 1.5f;
    if (width / height < 1.5f) {
        geometry.screenType = 1;
        geometry.screenSize = eng::Size(1707, 1280);
        ratio = 4.0f / 3.0f;
    }
    // A portrait surface taller than the design ratio is fitted by its width.
    if (height / width > ratio) {
        height = width * ratio;
    }
    geometry.factor = height / 1280.0f;
    return geometry;
}
