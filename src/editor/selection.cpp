/*
 * Keeps a floating block of pixels over a frame picture using three shared bitmaps: BackupBitmap
 * is the picture without the block, SelectionBitmap is the block, and WorkBitmap is what is shown.
 * Lift, Float and SelectAll fill the block and the backup and mark the selection active.
 * DrawFloating rebuilds WorkBitmap from the backup with the block at m_cells, so MoveTo and Flip
 * change only the block or its place and then redraw.
 */
#include "selection.h"

#include <QPainter>

namespace vistrel {

void InvertPicture(QImage& picture) {
    picture.invertPixels(QImage::InvertRgb);
}

void TSelection::DrawFloating() {
    // Starting from a fresh copy of the backup each time keeps a move from leaving a trail of the
    // block's earlier places.
    m_bitmaps.WorkBitmap = m_bitmaps.BackupBitmap.copy();
    QPainter painter(&m_bitmaps.WorkBitmap);
    // Opaque: the white floating pixels cover what lies below.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(m_cells.topLeft(), m_bitmaps.SelectionBitmap);
}

void TSelection::Lift(QRect cells) {
    QImage& work = m_bitmaps.WorkBitmap;
    // What lies outside the frame floats as white.
    QImage lifted(cells.size(), QImage::Format_RGB32);
    lifted.fill(Qt::white);
    // Example: cells at (-2,0) sized 5x5 give inside (0,0) sized 3x5, and m_content becomes (2,0)
    // sized 3x5 in the block's own coordinates.
    const QRect inside = cells.intersected(work.rect());
    if (!inside.isEmpty()) {
        QPainter painter(&lifted);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(inside.topLeft() - cells.topLeft(), work, inside);
    }
    m_bitmaps.SelectionBitmap = lifted;
    m_cells = cells;
    m_content = inside.translated(-cells.topLeft());
    {
        QPainter painter(&work);
        painter.fillRect(cells, Qt::white);
    }
    // The backup is taken after the hole is whitened, so the block lifts off white.
    m_bitmaps.BackupBitmap = work.copy();
    DrawFloating();
    m_active = true;
    ++m_generation;
}

void TSelection::Float(const QImage& pixels) {
    m_bitmaps.SelectionBitmap = pixels.convertToFormat(QImage::Format_RGB32);
    m_cells = QRect(QPoint(0, 0), pixels.size());
    m_content = QRect(QPoint(0, 0), pixels.size());
    m_bitmaps.BackupBitmap = m_bitmaps.WorkBitmap.copy();
    DrawFloating();
    m_active = true;
    ++m_generation;
}

void TSelection::SelectAll() {
    m_bitmaps.SelectionBitmap = m_bitmaps.WorkBitmap.copy();
    m_cells = m_bitmaps.WorkBitmap.rect();
    m_content = m_cells;
    // As a rubber band over the whole frame would leave it: moving the pixels
    // uncovers white, never an older picture.
    m_bitmaps.BackupBitmap = NewFrameBitmap(Qt::white);
    m_active = true;
    ++m_generation;
}

void TSelection::MoveTo(QPoint corner) {
    m_cells.moveTopLeft(corner);
    DrawFloating();
}

void TSelection::Flip(TFlip flip) {
    QImage& block = m_bitmaps.SelectionBitmap;
    // An empty m_content, a block wholly outside the frame, is left unflipped but still redrawn.
    if (m_content == block.rect()) {
        FlipImage(block, flip);
    } else if (!m_content.isEmpty()) {
        QImage part = block.copy(m_content);
        FlipImage(part, flip);
        QPainter painter(&block);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(m_content.topLeft(), part);
    }
    DrawFloating();
}

void TSelection::Remove() {
    m_bitmaps.WorkBitmap = m_bitmaps.BackupBitmap.copy();
    m_active = false;
}

void TSelection::Invert() {
    InvertPicture(m_bitmaps.WorkBitmap);
    // With no floating block, only the shown picture is inverted.
    if (!m_active)
        return;
    InvertPicture(m_bitmaps.BackupBitmap);
    InvertPicture(m_bitmaps.SelectionBitmap);
}

} // namespace vistrel
