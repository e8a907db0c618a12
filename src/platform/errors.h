#pragma once
// Run-time errors inside a slideshow step or tick. They travel as exceptions
// to the step's error trap, which reports them in one format and ends the run.
#include "prompt.h"

#include <QString>
#include <exception>

namespace soramine::platform {

// The program's own error numbers (the classic numbering of run-time errors).
enum ErrorNumber : int {
    ErrOverflow = 6,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrFileNotFound = 53,
    ErrPermissionDenied = 70,
    ErrPathNotFound = 76,
    ErrComponent = 1000, // a media component's error; its own text says more
};

struct RuntimeError : std::exception {
    RuntimeError(int n, QString desc, QString src = kProgramTitle)
        : number(n), description(std::move(desc)), source(std::move(src))
    {}
    static RuntimeError fromNumber(int n);
    const char *what() const noexcept override { return "soramine::platform::RuntimeError"; }
    int number;
    QString description;
    QString source;
};

QString errorDescription(int number);

// "Error", the number, a line break and the description; critical icon;
// title "Error-" and the source.
PromptBox runtimeErrorBox(const RuntimeError &error);
void reportRuntimeError(Prompt &prompt, const RuntimeError &error);

} // namespace soramine::platform
