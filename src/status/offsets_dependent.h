#pragma once
// A feature holding coordinates that the unit reports relative to its angle
// offsets. After the offsets change, the offsets sequence awaits each
// dependent's re-read in turn (the composition root adds them in order).

#include <QCoroTask>

namespace kvx {

class OffsetsDependent {
public:
    virtual QCoro::Task<> ReadAfterOffsetsChange() = 0;

protected:
    ~OffsetsDependent() = default;
};

}  // namespace kvx
