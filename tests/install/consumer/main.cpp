// A user's program built against the installed libraries.
#include <base/Exception.h>
#include <base/ToString.h>
#include <base/Version.h>
#include <base/math/Vector3.h>

#include <iostream>

int main() {
    // The length is the square root of 1 + 4 + 4, which is 3, so the exception has to carry
    // "length 3"; another text makes the program return 1.
    const ruzo::math::Vector3 v = ruzo::math::Vector3(1, 2, 2);
    try {
        RUZO_EXCEPT("length " + ruzo::toString(static_cast<int>(v.length())));
    } catch (ruzo::Exception& e) {
        if (e.getMessage() != "length 3") {
            return 1;
        }
    }
    std::cout << "consumer: " << ruzo::kVersion.major << "." << ruzo::kVersion.minor << "."
              << ruzo::kVersion.patch << " ok" << std::endl;
    return 0;
}
