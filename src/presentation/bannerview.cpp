/*
 * A centred, framed label that remembers the address it was told to navigate to and shows that
 * address as its text.
 */
#include "presentation/bannerview.h"

BannerView::BannerView(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(tr("Banner"));
}

void BannerView::navigate(const QString &address)
{
    m_address = address;
    setText(address);
}
