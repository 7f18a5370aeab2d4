/*
 * Makes a shared record of look choices, every index starting at 0.
 */
#include "survivors/RandomImgAttribute.h"

namespace sg {

std::shared_ptr<RandomImgAttribute> RandomImgAttribute::make() {
    return std::make_shared<RandomImgAttribute>();
}

} // namespace sg
