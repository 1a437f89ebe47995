#pragma once

#include <QValidator>

namespace pixtrawl {

// Turns every letter entered into lower case.
class LowerCaseValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        input = input.toLower();
        return Acceptable;
    }
};

} // namespace pixtrawl
