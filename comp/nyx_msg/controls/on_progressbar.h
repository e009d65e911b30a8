// TOnProgressbar: the captioned progress bar. A horizontal bar over a real-valued range with a
// gradient or solid fill, a frame, an optional caption line above the bar and the percentage
// as text. It paints into an off-screen buffer that is rebuilt only when something visible
// changed (the percentage, the bar length, size, colours, fonts, frame or options) and copied
// to the screen on every paint.
//
// Threads: main thread only.
#pragma once

#include <QImage>
#include <QWidget>

#include "graphics/canvas.h"

class TOnProgressbar : public QWidget {
    Q_OBJECT

public:
    explicit TOnProgressbar(QWidget* parent = nullptr);
    ~TOnProgressbar() override;

    [[nodiscard]] bool BorderSingle() const { return FBorderSingle; }
    void SetBorderSingle(bool v);  // true: the frame in LineColor (else in Color)
    [[nodiscard]] double Maximum() const { return FMaximum; }
    void SetMaximum(double v);
    [[nodiscard]] double Minimum() const { return FMinimum; }
    void SetMinimum(double v);
    [[nodiscard]] double Position() const { return FPosition; }
    void SetPosition(double v);
    TColor BarColor = clHighlight;  // plain write: shows at the next rebuild
    [[nodiscard]] TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor v);
    [[nodiscard]] bool DispPercent() const { return FDispPercent; }
    void SetDispPercent(bool v);
    [[nodiscard]] bool Gradient() const { return FGradient; }
    void SetGradient(bool v);
    [[nodiscard]] bool Transparent() const { return FTransparent; }
    // Stored only: the buffer takes it at its next rebuild.
    void SetTransparent(bool v);
    [[nodiscard]] const TNY_font& BarFont() const { return FBarFont; }
    void SetBarFont(const TNY_font& v);
    [[nodiscard]] const TNY_font& Font() const { return FFont; }
    void SetFont(const TNY_font& v);
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor v);
    [[nodiscard]] const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& v);
    bool trylock = false;

    // 0 for an empty range, else the position's share in whole percent.
    [[nodiscard]] int PercentDone() const;
    [[nodiscard]] int Tail() const { return FTail; }
    [[nodiscard]] const TRect& ProgbarRect() const { return FProgbarRect; }
    [[nodiscard]] const QImage& Buffer() const { return FBuffer; }
    // How often the buffer was rebuilt.
    [[nodiscard]] int rebuilds() const { return rebuilds_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateTail();
    void Rebuild();
    void PaintBar(TNY_canvas& canvas);
    void PaintPercent(TNY_canvas& canvas);
    void changed_percent(int before);

    bool FBorderSingle = true;
    double FMaximum = 100, FMinimum = 0, FPosition = 0;
    QImage FBuffer;
    bool FIsChanged = true;
    TColor FLineColor = clGray;
    int FTail = 0;
    TNY_font FBarFont, FFont;
    TColor FColor = clBtnFace;
    QString FCaption;
    bool FDispPercent = true;
    bool FGradient = true;
    TRect FProgbarRect;
    bool FTransparent = false;
    int rebuilds_ = 0;
    bool in_paint_ = false;
};
