// The crop panel's attachment to the crop tool.
#include "engine/engine.h"

#include "gui/panels/composition/cropwidget.h"
#include "tools/crop.h"

void Engine::setCropWidget(CropWidget *widget)
{
    // The old widget's connections to the crop tool are cut first; otherwise a replaced panel
    // would still rotate or reset the crop along with the new one.
    if (m_cropWidget)
        disconnect(m_cropWidget, nullptr, m_crop, nullptr);
    m_cropWidget = widget;
    m_crop->setCropWidget(widget);
    if (!widget)
        return;
    connect(widget, &CropWidget::angleChanged, m_crop, &Crop::rotateAndUpdate, Qt::DirectConnection);
    connect(widget, &CropWidget::reset, m_crop, QOverload<>::of(&Crop::reset));
}
