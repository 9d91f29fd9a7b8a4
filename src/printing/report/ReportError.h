#pragma once

#include "core/AppError.h"

// The error of the report engine: a report file that cannot be read or written, a model that
// breaks its rules, an output that cannot be opened. message() is shown to the user.
class ReportError : public AppError {
public:
    using AppError::AppError;
};
