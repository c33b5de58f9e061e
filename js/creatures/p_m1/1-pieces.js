// p_m1, first part: the cut-out pieces of the Écumeur, the Gardien de citerne and the
// Libellule, cut from the outlines of their paintings (faced left), with their joints and the
// named body points (eyes, muzzle, exhaust, chimneys) that follow the posed pieces.
//
// Publishes: KZ.P1_ART.p1_skimmer / p1_gardien / p1_libellule { P (the puppet), aspect }.
// Their motion is the second part. Wraps nothing.
(function () {
  'use strict';
  const KZ = window.KZ;
  const ART = (KZ.P1_ART = KZ.P1_ART || {});
  const C = KZ.p1rim.PAL;

  ART.p1_skimmer = {
    aspect: 110 / 250,
    P: {
      vb: [250, 110],
      order: ['finB', 'tail', 'fin', 'body', 'finA'],
      parts: {
        tail: {
          box: [192, 18, 246, 94],
          at: [200, 58],
          parent: 'body',
          cels: [{ d: 'M196 54 L240 22 Q244 20 243 26 L226 56 L244 86 Q245 92 240 90 L196 62Z', c: C.chitin, s: 5 }],
        },
        fin: {
          box: [100, 4, 162, 46],
          at: [140, 42],
          parent: 'body',
          cels: [{ d: 'M104 40 L150 8 Q154 6 156 10 L160 44Z', c: C.blood, s: 6 }],
        },
        finA: {
          box: [76, 62, 124, 102],
          at: [88, 68],
          parent: 'body',
          cels: [{ d: 'M90 66 L120 96 Q122 100 118 100 L78 86Z', c: C.blood, s: 5 }],
        },
        finB: {
          box: [138, 62, 180, 94],
          at: [150, 66],
          parent: 'body',
          cels: [{ d: 'M150 64 L176 88 Q178 92 174 92 L140 78Z', c: C.blood, s: 4 }],
        },
        body: {
          box: [4, 30, 212, 80],
          at: [110, 56],
          cels: [
            {
              d: 'M8 58 Q30 36 80 34 Q150 32 206 50 Q212 56 206 62 Q150 78 80 76 Q34 76 8 62 Q4 60 8 58Z',
              c: C.orange,
              s: 11,
              r: 3.5,
            },
            { d: 'M22 64 Q70 72 150 66 Q120 76 80 76 Q40 75 22 64Z', c: C.bone, s: 3, r: 1.5 },
          ],
          marks: [
            {
              d: 'M96 36 Q104 54 98 72 L110 72 Q114 54 108 35Z M130 38 Q136 54 132 70 L142 68 Q146 54 140 40Z M160 44 Q164 54 162 64 L170 62 Q172 54 168 46Z',
              fill: C.maroon,
            },
            { d: 'M10 60 Q30 64 50 62', stroke: C.ink, lw: 2.5 },
            { d: 'M14 61 l4 4 l4 -4 l4 4 l4 -4 l4 4', stroke: C.bone, lw: 1.6 },
          ],
          eyes: [[40, 50, 1.05, 'mean']],
        },
      },
      anchors: { eyeA: ['body', 40, 50], mz: ['body', 12, 60], exhaust: ['body', 204, 56] },
    },
  };

  // Chimneys of the gardien: stacks on the shell, a lid each hinged on its rear edge.
  const stack = (x, top) => `M${x - 9} ${top + 26} L${x - 7} ${top} L${x + 7} ${top} L${x + 9} ${top + 26}Z`;
  const lid = (x, top) =>
    `M${x - 11} ${top + 1} Q${x} ${top - 7} ${x + 11} ${top + 1} L${x + 11} ${top + 4} L${x - 11} ${top + 4}Z`;
  const VENTS = [
    [186, 10],
    [160, 14],
    [132, 20],
  ];
  const gParts = {
    tend1: {
      box: [102, 138, 126, 188],
      at: [116, 142],
      parent: 'shell',
      cels: [{ d: 'M110 140 Q104 166 116 182 Q120 186 122 180 Q114 164 122 142Z', c: C.maroon, s: 3 }],
    },
    tend2: {
      box: [140, 140, 166, 188],
      at: [152, 144],
      parent: 'shell',
      cels: [{ d: 'M146 144 Q144 170 158 184 Q162 186 162 180 Q154 166 158 144Z', c: C.maroon, s: 3 }],
    },
    tend3: {
      box: [176, 134, 206, 174],
      at: [185, 138],
      parent: 'shell',
      cels: [{ d: 'M180 138 Q186 160 200 170 Q204 172 202 166 Q192 156 190 136Z', c: C.maroon, s: 3 }],
    },
    shell: {
      box: [68, 14, 252, 156],
      at: [160, 90],
      cels: [
        {
          d: 'M70 90 Q72 30 150 18 Q222 14 246 70 Q254 110 228 134 Q190 158 130 152 Q80 146 70 90Z',
          c: C.blood,
          s: 16,
          r: 4,
        },
        { d: 'M120 24 Q170 16 206 32 L190 56 Q160 44 128 48Z', c: C.sand, s: 5, r: 2 },
        { d: 'M196 60 Q232 70 240 100 L212 108 Q204 84 186 76Z', c: C.sand, s: 5, r: 2 },
      ],
      marks: [
        {
          d: 'M206 120 l10 -6 M196 130 l10 -6 M184 138 l10 -6 M224 104 l8 -6 M120 60 Q130 90 124 128',
          stroke: C.ink,
          lw: 2.2,
          alpha: 0.7,
        },
        { d: 'M150 87 a3 3 0 1 0 0.1 0Z M176 107 a3 3 0 1 0 0.1 0Z M150 127 a3 3 0 1 0 0.1 0Z', fill: C.ink },
      ],
    },
    head: {
      box: [16, 48, 126, 152],
      at: [104, 92],
      parent: 'shell',
      cels: [
        {
          d: 'M20 96 Q22 56 70 50 Q112 48 122 84 Q124 120 92 138 Q54 152 28 130 Q16 118 20 96Z',
          c: C.orange,
          s: 12,
          r: 3.5,
        },
      ],
      marks: [{ d: 'M96 56 Q110 50 122 52', stroke: C.bone, lw: 3, alpha: 0.6 }],
      eyes: [
        [58, 78, 1.3, 'mean'],
        [96, 74, 0.9, 'mean'],
      ],
    },
    jaw: {
      box: [24, 96, 100, 146],
      at: [88, 108],
      parent: 'head',
      cels: [{ d: 'M26 110 Q50 98 84 106 Q96 124 80 134 Q50 144 30 128Z', c: C.maroon, s: 4, r: 1.5, light: C.blood }],
      marks: [
        { d: 'M30 112 l6 8 l5 -9 l6 9 l6 -10 l6 10 l6 -9 l6 8', fill: C.bone, stroke: C.ink, lw: 1.8 },
        { d: 'M34 130 l6 -7 l6 7 l6 -8 l6 8 l6 -7', fill: C.bone, stroke: C.ink, lw: 1.8 },
      ],
    },
  };
  VENTS.forEach(([x, top], i) => {
    gParts['chim' + i] = {
      box: [x - 12, top - 2, x + 12, top + 28],
      at: [x, top + 26],
      parent: 'shell',
      cels: [{ d: stack(x, top), c: C.rust, s: 4, r: 1.5 }],
    };
    gParts['lid' + i] = {
      box: [x - 14, top - 10, x + 14, top + 8],
      at: [x + 10, top + 2],
      parent: 'chim' + i,
      cels: [{ d: lid(x, top), c: C.sand, s: 2, r: 1 }],
    };
  });
  ART.p1_gardien = {
    aspect: 190 / 260,
    VENTS,
    P: {
      vb: [260, 190],
      order: ['tend1', 'tend2', 'tend3', 'chim0', 'lid0', 'chim1', 'lid1', 'chim2', 'lid2', 'shell', 'head', 'jaw'],
      parts: gParts,
      anchors: {
        eyeA: ['head', 58, 78],
        eyeB: ['head', 96, 74],
        mz: ['jaw', 52, 120],
        vent0: ['chim0', VENTS[0][0], VENTS[0][1]],
        vent1: ['chim1', VENTS[1][0], VENTS[1][1]],
        vent2: ['chim2', VENTS[2][0], VENTS[2][1]],
      },
    },
  };

  const wing = (d, alpha) => ({ d, fill: C.wingGlass, alpha });
  ART.p1_libellule = {
    aspect: 100 / 160,
    P: {
      vb: [160, 100],
      order: ['wingB', 'wingC', 'tail', 'thorax', 'head', 'wingA'],
      parts: {
        wingA: {
          box: [66, 2, 140, 50],
          at: [72, 46],
          parent: 'thorax',
          ink: 2.5,
          marks: [
            wing('M70 44 Q90 4 130 6 Q140 8 132 18 Q110 40 76 48Z', 0.65),
            { d: 'M70 44 Q90 4 130 6 Q140 8 132 18 Q110 40 76 48Z M80 40 Q104 22 126 12', stroke: C.ink, lw: 2.2 },
          ],
        },
        wingB: {
          box: [52, 0, 92, 50],
          at: [64, 46],
          parent: 'thorax',
          marks: [
            wing('M60 44 Q54 8 80 2 Q90 2 88 12 Q80 34 66 48Z', 0.6),
            { d: 'M60 44 Q54 8 80 2 Q90 2 88 12 Q80 34 66 48Z M68 40 Q72 20 80 8', stroke: C.ink, lw: 2.2 },
          ],
        },
        wingC: {
          box: [68, 50, 142, 92],
          at: [72, 54],
          parent: 'thorax',
          marks: [
            wing('M70 56 Q96 90 134 88 Q144 86 136 78 Q110 62 76 52Z', 0.55),
            { d: 'M70 56 Q96 90 134 88 Q144 86 136 78 Q110 62 76 52Z M80 58 Q104 76 130 84', stroke: C.ink, lw: 2.2 },
          ],
        },
        tail: {
          box: [74, 42, 158, 58],
          at: [80, 51],
          parent: 'thorax',
          cels: [{ d: 'M76 46 Q120 44 152 48 Q156 50 152 53 Q120 56 76 56Z', c: C.rust, s: 4, r: 2 }],
          marks: [{ d: 'M96 45 V56 M112 45 V56 M128 46 V55 M142 47 V54', stroke: C.ink, lw: 2 }],
        },
        thorax: {
          box: [38, 32, 90, 84],
          at: [62, 50],
          cels: [{ d: 'M44 40 Q62 34 82 40 Q88 50 82 58 Q62 64 44 58Z', c: C.orange, s: 6, r: 2.5 }],
          marks: [{ d: 'M50 60 L40 76 M58 62 L54 80 M66 60 L68 78', stroke: C.ink, lw: 2.6 }],
        },
        head: {
          box: [10, 28, 54, 70],
          at: [46, 50],
          parent: 'thorax',
          cels: [{ d: 'M14 50 Q14 32 32 32 Q50 34 50 50 Q50 64 32 66 Q14 66 14 50Z', c: C.ember, s: 6, r: 2.5 }],
          eyes: [[26, 46, 0.9, 'bug']],
        },
      },
      anchors: { eyeA: ['head', 26, 46], mz: ['head', 16, 56] },
    },
  };
})();
