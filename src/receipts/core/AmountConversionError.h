#pragma once

#include "core/AppError.h"

// An amount that cannot be read as a number or summed; message() is shown to the user.
class AmountConversionError : public AppError {
public:
    using AppError::AppError;
};
