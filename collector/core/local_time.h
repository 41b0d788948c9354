#pragma once

namespace brisco {

struct LocalDate {
    unsigned day;
    unsigned month;
    unsigned year; // four digits
};

LocalDate currentLocalDate();

// The current local date and time as the class library's date-time: days since 1899-12-30.
double currentLocalDateTime();

} // namespace brisco
