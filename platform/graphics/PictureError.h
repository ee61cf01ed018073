#pragma once

#include <stdexcept>

// Raised by every picture decoder and encoder; the message says what is wrong with the data.
class EPictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
