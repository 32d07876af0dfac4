#pragma once

// The unprintable margins of the program's current printer, in inches, and its resolution.
struct PrinterMarginValues
{
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    int resolutionX = 600;
    int resolutionY = 600;
};

// Source of the printer's margins; the print window backs it with its QPrinter.
class PrinterMargins
{
public:
    virtual ~PrinterMargins() = default;
    virtual bool hasPrinter() const = 0;
    // May throw; the caller logs the failure and keeps the values it has.
    virtual PrinterMarginValues margins() const = 0;
};

// Zero margins at 600 dpi without a printer (or printer null).
PrinterMarginValues getPrinterMargins(const PrinterMargins *printer);
