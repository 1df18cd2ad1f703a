/*
 * Holds the style sheet and the drawing script of the standalone plot page as raw string literals.
 * The script expects a global constant named data and the page's elements to exist before it runs.
 * It keeps the scale mode, the set of hidden series and the hovered index; each click, pointer
 * move or resize changes that state or the box size and then calls draw(), which rebuilds the
 * whole picture. Both texts go into the page unescaped, so neither may contain the closing tag of
 * its own element, nor the sequence that ends its raw string.
 */
#include "kiv/app/features/plots/plot_page_script.h"

namespace kiv {

// The body height takes off 48 pixels for its margins of 24 above and below, so the page fills the
// window without scrolling. The card takes the remaining height through flex. The canvas is
// positioned absolutely, so the size draw() gives it cannot push its container larger and feed
// back into the next measurement. The tooltip ignores the pointer, so it does not get in the way
// of the chart's pointer events. The classes "active" and "disabled" are toggled by the script and
// have to keep their names.
const char* const kPlotPageStyle = R"css(
* { box-sizing: border-box; }
html, body { height: 100%; }
body { margin: 24px; height: calc(100% - 48px); display: flex; flex-direction: column; background: #0d0f14;
  color: #e2e8f0; font-family: system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; }
header { display: flex; align-items: center; justify-content: space-between; padding-bottom: 16px;
  margin-bottom: 16px; border-bottom: 1px solid #232734; }
.title { display: flex; align-items: center; gap: 12px; min-width: 0; }
.badge { font: 600 11px ui-monospace, "Cascadia Code", Menlo, monospace; color: #818cf8;
  background: rgba(99, 102, 241, 0.15); border: 1px solid rgba(99, 102, 241, 0.3); border-radius: 6px;
  padding: 3px 8px; }
h1 { font-size: 18px; font-weight: 700; color: #f8fafc; margin: 0; overflow: hidden; text-overflow: ellipsis;
  white-space: nowrap; }
.actions { display: flex; gap: 8px; }
button { font-size: 12px; background: #181b24; color: #94a3b8; border: 1px solid #2a2f3f; border-radius: 6px;
  padding: 6px 12px; cursor: pointer; }
button:hover { background: #232734; color: #f1f5f9; border-color: #3b4255; }
button.active { background: #6366f1; color: #ffffff; border-color: #6366f1; }
.card { flex: 1; display: flex; flex-direction: column; background: #141720; border: 1px solid #232734;
  border-radius: 12px; padding: 20px; min-height: 0; }
#legend-bar { display: flex; flex-wrap: wrap; gap: 8px; margin-bottom: 12px; }
.chip { font: 12px ui-monospace, "Cascadia Code", Menlo, monospace; border: 1px solid; border-radius: 6px;
  padding: 4px 10px; cursor: pointer; user-select: none; }
.chip.disabled { opacity: 0.4; text-decoration: line-through; }
.dot { display: inline-block; width: 8px; height: 8px; border-radius: 50%; }
#canvas-container { position: relative; flex: 1; min-height: 440px; }
#chart-canvas { position: absolute; left: 0; top: 0; width: 100%; height: 100%; cursor: crosshair; }
#tooltip { position: absolute; display: none; z-index: 2; pointer-events: none; white-space: nowrap;
  background: rgba(18, 20, 29, 0.94); border: 1px solid #3b4255; border-radius: 8px; padding: 8px 10px;
  font: 12px ui-monospace, "Cascadia Code", Menlo, monospace; color: #e2e8f0;
  box-shadow: 0 8px 24px rgba(0, 0, 0, 0.45); }
footer { display: flex; justify-content: space-between; margin-top: 12px;
  font: 11px ui-monospace, "Cascadia Code", Menlo, monospace; color: #64748b; }
)css";

// The log scale is signed, so zero and negatives stay drawable: 99 maps to 2, 0 to 0 and -99 to
// -2. The range covers visible series only and gains 8% at each end: 0 to 10 becomes -0.8 to 10.8,
// and a flat 5 becomes 3.84 to 6.16. The 60 taken from the height is the top plus bottom margin,
// so these change together. Labels are measured before the left margin is set, as xPixel and the
// pointer handler use it. Hovering maps position to index: halfway over 101 points is 50. A legend
// click cannot hide the last visible series.
const char* const kPlotPageScript = R"js(
(function () {
  const palette = ['#6366F1', '#F59E0B', '#38BDF8', '#F472B6', '#34D399', '#A78BFA', '#FB923C', '#2DD4BF'];
  // The left margin grows past 60 pixels when the widest y label needs more room (draw sets it).
  const margin = { top: 20, right: 30, bottom: 40, left: 60 };
  const labelGap = 8;
  const labelFont = '11px ui-monospace, "Cascadia Code", Menlo, monospace';
  let scaleMode = 'linear';
  const disabled = new Set();
  let hovered = null;
  const box = document.getElementById('canvas-container');
  const canvas = document.getElementById('chart-canvas');
  const tooltip = document.getElementById('tooltip');
  const legend = document.getElementById('legend-bar');
  const isFiniteNumber = (v) => typeof v === 'number' && isFinite(v);
  const colorOf = (i) => palette[i % palette.length];
  const transform = (y) => (scaleMode === 'log' ? Math.sign(y) * Math.log10(1 + Math.abs(y)) : y);

  const chips = data.series.map((series, i) => {
    const color = colorOf(i);
    const chip = document.createElement('span');
    chip.className = 'chip';
    chip.style.background = color + '22';
    chip.style.borderColor = color + '66';
    chip.style.color = '#f1f5f9';
    const dot = document.createElement('span');
    dot.className = 'dot';
    dot.style.background = color;
    chip.appendChild(dot);
    chip.appendChild(document.createTextNode(' ' + series.title));
    chip.addEventListener('click', () => {
      if (disabled.has(i)) disabled.delete(i);
      else if (disabled.size < data.series.length - 1) disabled.add(i);
      chips.forEach((c, k) => c.classList.toggle('disabled', disabled.has(k)));
      draw();
    });
    legend.appendChild(chip);
    return chip;
  });

  function setScale(mode) {
    scaleMode = mode;
    document.getElementById('btn-lin').classList.toggle('active', mode === 'linear');
    document.getElementById('btn-log').classList.toggle('active', mode === 'log');
    draw();
  }
  document.getElementById('btn-lin').addEventListener('click', () => setScale('linear'));
  document.getElementById('btn-log').addEventListener('click', () => setScale('log'));
  document.getElementById('btn-reset').addEventListener('click', () => { hovered = null; draw(); });

  function showTooltip(lines, left, top) {
    tooltip.replaceChildren();
    lines.forEach((line) => {
      const row = document.createElement('div');
      row.textContent = line.text;
      row.style.color = line.color;
      if (line.bold) row.style.fontWeight = '700';
      tooltip.appendChild(row);
    });
    tooltip.style.left = left + 'px';
    tooltip.style.top = top + 'px';
    tooltip.style.display = 'block';
  }

  function draw() {
    const ratio = window.devicePixelRatio || 1;
    const width = box.clientWidth;
    const height = box.clientHeight;
    canvas.width = Math.max(1, Math.round(width * ratio));
    canvas.height = Math.max(1, Math.round(height * ratio));
    const ctx = canvas.getContext('2d');
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.clearRect(0, 0, width, height);
    const plotHeight = Math.max(10, height - 60);

    let low = Infinity;
    let high = -Infinity;
    data.series.forEach((series, i) => {
      if (disabled.has(i)) return;
      series.yPoints.forEach((v) => {
        if (!isFiniteNumber(v)) return;
        const t = transform(v);
        low = Math.min(low, t);
        high = Math.max(high, t);
      });
    });
    if (!isFiniteNumber(low) || !isFiniteNumber(high)) { low = 0; high = 1; }
    // A flat curve stays in view, centred.
    if (low === high) { low -= 1; high += 1; }
    let pad = (high - low) * 0.08;
    if (pad === 0) pad = 0.1;
    low -= pad;
    high += pad;
    const ySpan = high - low || 1;
    const yLabels = [0, 1, 2, 3, 4, 5].map((i) => (high - (ySpan * i) / 5).toFixed(1));
    ctx.font = labelFont;
    const widestLabel = Math.max(...yLabels.map((text) => ctx.measureText(text).width));
    margin.left = Math.max(60, Math.ceil(widestLabel) + labelGap + 4);
    const plotWidth = Math.max(10, width - margin.left - margin.right);
    const xSpan = data.xMax - data.xMin || 1;
    const xPixel = (x) => margin.left + ((x - data.xMin) / xSpan) * plotWidth;
    const yPixel = (t) => margin.top + plotHeight - ((t - low) / ySpan) * plotHeight;

    ctx.lineWidth = 1;
    ctx.strokeStyle = '#232734';
    ctx.fillStyle = '#64748b';
    ctx.textAlign = 'right';
    ctx.textBaseline = 'middle';
    for (let i = 0; i <= 5; i++) {
      const y = margin.top + (plotHeight * i) / 5;
      ctx.beginPath();
      ctx.moveTo(margin.left, y);
      ctx.lineTo(margin.left + plotWidth, y);
      ctx.stroke();
      ctx.fillText(yLabels[i], margin.left - labelGap, y);
    }
    ctx.textAlign = 'center';
    ctx.textBaseline = 'top';
    for (let i = 0; i <= 6; i++) {
      const x = margin.left + (plotWidth * i) / 6;
      ctx.beginPath();
      ctx.moveTo(x, margin.top);
      ctx.lineTo(x, margin.top + plotHeight);
      ctx.stroke();
      ctx.fillText((data.xMin + (xSpan * i) / 6).toFixed(1), x, margin.top + plotHeight + 8);
    }

    let drawnPoints = 0;
    ctx.lineWidth = 2.4;
    ctx.lineJoin = 'round';
    ctx.lineCap = 'round';
    data.series.forEach((series, i) => {
      if (disabled.has(i)) return;
      ctx.strokeStyle = colorOf(i);
      ctx.beginPath();
      let penDown = false;
      const count = Math.min(data.xPoints.length, series.yPoints.length);
      for (let k = 0; k < count; k++) {
        const x = data.xPoints[k];
        const v = series.yPoints[k];
        if (!isFiniteNumber(v) || !isFiniteNumber(x) || !isFiniteNumber(transform(v))) { penDown = false; continue; }
        const px = xPixel(x);
        const py = yPixel(transform(v));
        if (penDown) ctx.lineTo(px, py); else ctx.moveTo(px, py);
        penDown = true;
        drawnPoints++;
      }
      ctx.stroke();
    });

    if (hovered !== null && hovered < data.xPoints.length) {
      const x = data.xPoints[hovered];
      const hx = xPixel(x);
      ctx.save();
      ctx.setLineDash([4, 4]);
      ctx.strokeStyle = 'rgba(255, 255, 255, 0.25)';
      ctx.lineWidth = 1;
      ctx.beginPath();
      ctx.moveTo(hx, margin.top);
      ctx.lineTo(hx, margin.top + plotHeight);
      ctx.stroke();
      ctx.restore();
      const lines = [{ text: 'x = ' + Number(x).toFixed(3), color: '#94a3b8', bold: false }];
      data.series.forEach((series, i) => {
        const v = series.yPoints[hovered];
        if (disabled.has(i) || !isFiniteNumber(v)) return;
        ctx.beginPath();
        ctx.arc(hx, yPixel(transform(v)), 4.5, 0, 2 * Math.PI);
        ctx.fillStyle = colorOf(i);
        ctx.fill();
        ctx.lineWidth = 1.5;
        ctx.strokeStyle = '#ffffff';
        ctx.stroke();
        lines.push({ text: series.title + ': ' + v.toFixed(4), color: colorOf(i), bold: true });
      });
      const left = hx + 12 + 160 > width ? hx - 170 : hx + 12;
      showTooltip(lines, left, margin.top + 20);
    } else {
      tooltip.style.display = 'none';
    }
    document.body.setAttribute('data-plot-ready', String(drawnPoints));
    document.body.setAttribute('data-plot-left', String(margin.left));
    document.body.setAttribute('data-y-labels', yLabels.join(' '));
    document.body.setAttribute('data-y-label-left', String(Math.floor(margin.left - labelGap - widestLabel)));
  }

  box.addEventListener('pointermove', (event) => {
    const rect = box.getBoundingClientRect();
    const fraction = (event.clientX - rect.left - margin.left) / (rect.width - margin.left - margin.right);
    hovered = fraction >= 0 && fraction <= 1 && data.xPoints.length > 0
      ? Math.round(fraction * (data.xPoints.length - 1)) : null;
    draw();
  });
  box.addEventListener('pointerleave', () => { hovered = null; draw(); });
  window.addEventListener('resize', draw);
  draw();
})();
)js";

}  // namespace kiv
